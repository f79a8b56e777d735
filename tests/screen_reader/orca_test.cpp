// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a blind operator meets it: Orca, in a desktop session of
// the test's own, listening to xfce4-terminal with the program in it on the
// stand-in radio. Each key goes in by XTEST as a keyboard's would; Orca's
// log must show the key and then, before any other key, the name of the
// control it brought to the focus, said as the user hears it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness/desktop_session.h"
#include "harness/orca.h"
#include "harness/process_tree.h"
#include "harness/temp_dir.h"
#include "screen_reader/terminal_window.h"
#include "support/stand_in_radio.h"

namespace {

using namespace std::chrono_literals;
using harness::OrcaEvent;

// The main window as it comes up: its caption, then its panel, which has
// the focus.
constexpr char kMainWindow[] =
    "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Main panel";

// Keys and what Orca must say after them.
struct Step {
  const char* keys;   // as xdotool names them
  const char* heard;  // the last key Orca is given, as X names it
  const char* said;
  const char* typed = nullptr;  // characters typed first, which name nothing
};

class OrcaOnTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(radio_.waitForLink());
    const std::size_t start = orca_.log().events().size();
    terminal_ = std::make_unique<testing_support::TerminalWindow>(desktop_, radio_.link());
    ASSERT_TRUE(radio_.waitForBlocks(2)) << "the program did not start on the radio";
    // Keys that come before Orca has turned to the terminal go unsaid.
    ASSERT_TRUE(orca_.log().waitFor(
        start, [](const OrcaEvent& e) { return e.kind == OrcaEvent::Kind::Speech; }, 60s))
        << "Orca said nothing of the terminal";
  }
  // Before it ends: nothing of the session listens beyond loopback or holds
  // a device of the machine open. Then the program quits as a user quits it.
  void TearDown() override {
    const std::vector<pid_t> session = desktop_.processes();
    EXPECT_EQ(harness::ListeningBeyondLoopback(session), std::vector<std::string>{});
    EXPECT_EQ(harness::DeviceNodesHeld(session), std::vector<std::string>{});
    terminal_->press("ctrl+q");
    EXPECT_EQ(terminal_->waitForExit(), 0);
  }

  // Presses each step's keys in turn; Orca must hear the key, then say the
  // step's words.
  void Expect(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (step.typed) terminal_->type(step.typed);
      const std::size_t from = orca_.log().events().size();
      terminal_->press(step.keys);
      const auto key = orca_.log().waitFor(
          from,
          [&](const OrcaEvent& e) {
            return e == OrcaEvent{OrcaEvent::Kind::Key, step.heard};
          },
          30s);
      ASSERT_TRUE(key) << "Orca was not given " << step.heard << " for " << step.keys;
      const auto said = orca_.log().waitFor(
          *key + 1,
          [&](const OrcaEvent& e) {
            return e == OrcaEvent{OrcaEvent::Kind::Speech, step.said};
          },
          20s);
      EXPECT_TRUE(said) << "after " << step.keys << " Orca did not say \"" << step.said
                        << "\"; it said:\n"
                        << From(*key + 1);
    }
  }

  // Everything in Orca's log from event `first` on, one a line.
  std::string From(std::size_t first) {
    std::ostringstream out;
    const std::vector<OrcaEvent>& all = orca_.log().events();
    for (std::size_t i = first; i < all.size(); ++i) out << "  " << all[i] << "\n";
    return out.str();
  }

  harness::TempDir dir_{"screen-reader"};
  harness::DesktopSession desktop_{dir_.path()};
  harness::Orca orca_{desktop_};
  testing_support::StandInRadio radio_{dir_.path()};
  std::unique_ptr<testing_support::TerminalWindow> terminal_;
};

// What the user hears of the main window: each control as Tab reaches it,
// round to the panel again. (Whether Orca says the program's first title,
// which comes as the window does, depends on whether it has turned to the
// window by then: it names the window "Terminal" when it is early.)
TEST_F(OrcaOnTheProgram, SaysEachTabStopOfTheMainWindow) {
  Expect({
      {"Tab", "Tab", "RETURN TO DOS, button"},
      {"Tab", "Tab", "Frequency display, 14.25 MHz"},
      {"Tab", "Tab", "DOWN 10 Hz, button"},
      {"Tab", "Tab", "DOWN 100 Hz, button"},
      {"Tab", "Tab", "DOWN 1 KHz, button"},
      {"Tab", "Tab", "DOWN 10 KHz, button"},
      {"Tab", "Tab", "DOWN 100 KHz, button"},
      {"Tab", "Tab", "DOWN 1 MHz, button"},
      {"Tab", "Tab", "DOWN 10 MHz, button"},
      {"Tab", "Tab", "UP 10 Hz, button"},
      {"Tab", "Tab", "UP 100 Hz, button"},
      {"Tab", "Tab", "UP 1 KHz, button"},
      {"Tab", "Tab", "UP 10 KHz, button"},
      {"Tab", "Tab", "UP 100 KHz, button"},
      {"Tab", "Tab", "UP 1 MHz, button"},
      {"Tab", "Tab", "UP 10 MHz, button"},
      {"Tab", "Tab", "SWAP VFO's, button"},
      {"Tab", "Tab", "SPLIT ON/OFF, button"},
      {"Tab", "Tab", "SWAP MEMORY & VFO, button"},
      {"Tab", "Tab", "CLAR/R.I.T., button"},
      {"Tab", "Tab", "DIAL LOCK ON.OFF, button"},
      {"Tab", "Tab", "ENTER FREQUENCY VIA KEYBOARD, button"},
      {"Tab", "Tab", "blank"},
      {"Tab", "Tab", "Change To QUORVEX S. Meter Window, button"},
      {"Tab", "Tab", "Band Scan Window, button"},
      {"Tab", "Tab", "Memory Window, button"},
      {"Tab", "Tab", "Note Pad, edit"},
      {"Tab", "Tab", "Main panel"},
      {"shift+Tab", "ISO_Left_Tab", "Note Pad, edit"},
      {"shift+Tab", "ISO_Left_Tab", "Memory Window, button"},
  });
}

// The memory window, Tab by Tab round to its panel again, and back to the
// main window by its button.
TEST_F(OrcaOnTheProgram, SaysEachTabStopOfTheMemoryWindow) {
  Expect({
      {"ctrl+c", "c", "Memory, Memory list"},
      {"Tab", "Tab", "Make New Memory File, button"},
      {"Tab", "Tab", "Return to main window, button"},
      {"Tab", "Tab", "Load File To Memories, button"},
      {"Tab", "Tab", "Memory 1, 0 MHz, button"},
      {"Tab", "Tab", "Memory 2, 0 MHz, button"},
      {"Tab", "Tab", "Memory 3, 0 MHz, button"},
      {"Tab", "Tab", "Memory 4, 0 MHz, button"},
      {"Tab", "Tab", "Memory 5, 0 MHz, button"},
      {"Tab", "Tab", "Memory 6, 0 MHz, button"},
      {"Tab", "Tab", "Memory 7, 0 MHz, button"},
      {"Tab", "Tab", "Memory 8, 0 MHz, button"},
      {"Tab", "Tab", "Memory 9, 0 MHz, button"},
      {"Tab", "Tab", "Memory 10, 0 MHz, button"},
      {"Tab", "Tab", "Memory 11, 0 MHz, button"},
      {"Tab", "Tab", "Memory 12, 0 MHz, button"},
      {"Tab", "Tab", "Memory 13, 0 MHz, button"},
      {"Tab", "Tab", "Memory 14, 0 MHz, button"},
      {"Tab", "Tab", "Memory 15, 0 MHz, button"},
      {"Tab", "Tab", "Memory 16, 0 MHz, button"},
      {"Tab", "Tab", "Memory 17, 0 MHz, button"},
      {"Tab", "Tab", "Memory 18, 0 MHz, button"},
      {"Tab", "Tab", "Memory 19, 0 MHz, button"},
      {"Tab", "Tab", "Memory 20, 0 MHz, button"},
      {"Tab", "Tab", "Memory 21, 0 MHz, button"},
      {"Tab", "Tab", "Memory 22, 0 MHz, button"},
      {"Tab", "Tab", "Memory 23, 0 MHz, button"},
      {"Tab", "Tab", "Memory 24, 0 MHz, button"},
      {"Tab", "Tab", "Memory 25, 0 MHz, button"},
      {"Tab", "Tab", "Memory 26, 0 MHz, button"},
      {"Tab", "Tab", "Memory 27, 0 MHz, button"},
      {"Tab", "Tab", "Memory list"},
      {"Tab", "Tab", "Make New Memory File, button"},
      {"Tab", "Tab", "Return to main window, button"},
      {"Return", "Return", kMainWindow},
  });
}

// The menu bar, entry by entry; the input box of a direct entry, its
// buttons and its field with what was typed; the input box of a bank to
// load, and the message box that says the file is not there.
TEST_F(OrcaOnTheProgram, SaysTheMenuTheInputBoxAndAMessageBox) {
  Expect({
      {"F10", "F10", "File menu, 1 of 4"},
      {"Down", "Down", "File menu, Load Memories, Ctrl+L, 1 of 3"},
      {"Down", "Down", "File menu, Create Memory File, Ctrl+C, 2 of 3"},
      {"Down", "Down", "File menu, Direct Entry, Ctrl+D, 3 of 3"},
      {"Right", "Right", "Quit menu, EXIT, Ctrl+Q, 1 of 1"},
      {"Right", "Right", "Help menu, Freq. via Keyboard, 1 of 5"},
      {"Up", "Up", "Help menu, General, 5 of 5"},
      {"Right", "Right", "About, 4 of 4"},
      {"Escape", "Escape", "Main panel"},
      {"ctrl+d", "d", "QSY FREQUENCY, Enter the frequency you want to go to!, edit"},
      {"Tab", "Tab", "OK, button"},
      {"Tab", "Tab", "Cancel, button"},
      {"Tab", "Tab", "QSY FREQUENCY, Enter the frequency you want to go to!, edit"},
      {"Tab", "Tab", "OK, button", "7.0"},
      {"shift+Tab", "ISO_Left_Tab",
       "QSY FREQUENCY, Enter the frequency you want to go to!, edit, 7.0"},
      {"Return", "Return", "Main panel", "5"},
      {"ctrl+c", "c", "Memory, Memory list"},
      {"Tab", "Tab", "Make New Memory File, button"},
      {"Tab", "Tab", "Return to main window, button"},
      {"Tab", "Tab", "Load File To Memories, button"},
      {"Return", "Return", "FREQUENCY ALLOCATION TO MEMORIES, FILE NAME TO OPEN?, edit"},
      {"Return", "Return", "File not found, OK button", "NOSUCH"},
      {"space", "space", "Load File To Memories, button"},
      {"shift+Tab", "ISO_Left_Tab", "Return to main window, button"},
      {"Return", "Return", kMainWindow},
  });
  EXPECT_EQ(radio_.records("block").size(), 3u) << "the two blocks of the start and 7.05 MHz";
}

}  // namespace
