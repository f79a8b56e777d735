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

#include "desktop_session.h"
#include "orca.h"
#include "process_tree.h"
#include "stand_in_radio.h"
#include "temp_dir.h"
#include "terminal_window.h"

namespace {

using namespace std::chrono_literals;
using harness::OrcaEvent;

// A key and what Orca must say after it.
struct Step {
  const char* keys;   // as xdotool names them
  const char* heard;  // the last key Orca is given, as X names it
  const char* said;
};

class OrcaOnTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(radio_.waitForLink());
    const std::size_t before = orca_.log().events().size();
    terminal_ = std::make_unique<screen_reader::TerminalWindow>(desktop_, radio_.link());
    ASSERT_TRUE(radio_.waitForBlocks(2)) << "the program did not start on the radio";
    // Keys that come before Orca has turned to the terminal go unsaid.
    ASSERT_TRUE(orca_.log().waitFor(
        before, [](const OrcaEvent& e) { return e.kind == OrcaEvent::Kind::Speech; }, 60s))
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
                        << Since(*key);
    }
  }

  // Everything in Orca's log after event `index`, one a line.
  std::string Since(std::size_t index) {
    std::ostringstream out;
    const std::vector<OrcaEvent>& all = orca_.log().events();
    for (std::size_t i = index + 1; i < all.size(); ++i) out << "  " << all[i] << "\n";
    return out.str();
  }

  harness::TempDir dir_{"screen-reader"};
  harness::DesktopSession desktop_{dir_.path()};
  harness::Orca orca_{desktop_};
  testing_support::StandInRadio radio_{dir_.path()};
  std::unique_ptr<screen_reader::TerminalWindow> terminal_;
};

TEST_F(OrcaOnTheProgram, EchoesTheKeys) {
  Expect({{"Tab", "Tab", "tab"}, {"F10", "F10", "F10"}, {"Escape", "Escape", "escape"}});
}

}  // namespace
