// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is given, in a real terminal: the pane's title names
// what comes up (the menu entries, the input box and a message box, the
// memories, the help panel, the text screens) in the words the tables below
// give, the cursor stands on the text a reader must say (a message, the help
// panel's text), each help topic has "CLOSE HELP" one Tab away, and the
// user's own title comes back at every end.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::showsFrequency;
using testing_support::TmuxSession;
using Cursor = TmuxSession::Cursor;

// What the pane is called before the program starts, as the user's shell
// or terminal named it.
constexpr char kUserTitle[] = "ham shack: rig control";
constexpr char kMainCaption[] = "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2)";

std::string WithCaption(const std::string& words) {
  return std::string(kMainCaption) + ", " + words;
}

class ScreenReaderInTerminal : public ::testing::Test {
 protected:
  // The pane titled by the user, then the program in it.
  void start(const testing_support::Com2& com2) {
    program_ = std::make_unique<ProgramInTmux>(
        com2,
        testing_support::ProgramOptions{
            .env = {{"GAMEPORT", (dir_ / "no-stick").string()}},
            .cwd = dir_.path(),
            .before = std::string("ulimit -c 0; printf '\\033]2;%s\\007' '") + kUserTitle + "'"});
  }
  void startAndWait() {
    start(line_);
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(tmux().waitForTitle(WithCaption("Main panel"))) << tmux().title();
  }
  TmuxSession& tmux() { return program_->tmux(); }

  void expectTitle(const std::string& title, const std::string& after) {
    EXPECT_TRUE(tmux().waitForTitle(title)) << "after " << after << ": " << tmux().title();
  }
  void expectCursor(const Cursor& want, const std::string& after) {
    EXPECT_TRUE(tmux().waitFor([&](const std::vector<std::string>&) {
      return tmux().cursor() == want;
    })) << "after "
        << after << " the cursor is at " << tmux().cursor().row << ", " << tmux().cursor().col
        << (tmux().cursor().visible ? ", shown" : ", hidden");
  }

  harness::TempDir dir_{"e2e-reader"};
  PtyLine line_;
  std::unique_ptr<ProgramInTmux> program_;
};

// A step of the user's and what the title says after it; the cursor too
// where it must stand on text a reader says.
struct Step {
  const char* what;
  std::function<void(TmuxSession&)> act;
  const char* title;
  std::optional<Cursor> cursor = std::nullopt;
};

std::function<void(TmuxSession&)> Keys(std::vector<std::string> keys) {
  return [keys](TmuxSession& t) { t.sendKeys(keys); };
}
std::function<void(TmuxSession&)> Click(int row, int col) {
  return [row, col](TmuxSession& t) { t.click(row, col); };
}
// A reply typed to a question, and Enter.
std::function<void(TmuxSession&)> Reply(std::string text) {
  return [text](TmuxSession& t) {
    t.sendText(text);
    t.sendKeys({"Enter"});
  };
}

TEST_F(ScreenReaderInTerminal, MenusBoxesAndMemoriesAreNamedAsTheyComeUp) {
  {
    // A bank: memory 1 on 14.2505 MHz, memory 5 on 7.05, the others on 3.5.
    std::ofstream bank(dir_ / "BANK", std::ios::binary);
    for (int k = 1; k <= 27; ++k) bank << (k == 1 ? "14.2505" : k == 5 ? "7.05" : "3.5") << "\r\n";
  }
  startAndWait();
  const char* kEntry = "QSY FREQUENCY, Enter the frequency you want to go to!, edit";
  const char* kOpen = "FREQUENCY ALLOCATION TO MEMORIES, FILE NAME TO OPEN?, edit";
  const Step steps[] = {
      {"F10", Keys({"F10"}), "File menu, 1 of 4"},
      {"Down", Keys({"Down"}), "File menu, Load Memories, Ctrl+L, 1 of 3"},
      {"Down", Keys({"Down"}), "File menu, Create Memory File, Ctrl+C, 2 of 3"},
      {"Down", Keys({"Down"}), "File menu, Direct Entry, Ctrl+D, 3 of 3"},
      {"Right", Keys({"Right"}), "Quit menu, EXIT, Ctrl+Q, 1 of 1"},
      {"Right", Keys({"Right"}), "Help menu, Freq. via Keyboard, 1 of 5"},
      {"Up", Keys({"Up"}), "Help menu, General, 5 of 5"},
      {"Right, onto a title without items", Keys({"Right"}), "About, 4 of 4"},
      {"Escape: the focus again", Keys({"Escape"}), "Main panel"},
      {"the control box", Click(0, 2), "Control menu, Restore, 1 of 2"},
      {"Down", Keys({"Down"}), "Control menu, Maximize, 2 of 2"},
      {"Escape", Keys({"Escape"}), "Main panel"},
      {"Ctrl+D: the input box", Keys({"C-d"}), kEntry,
       Cursor{.row = 17, .col = 20, .visible = true}},
      {"Tab", Keys({"Tab"}), "OK, button"},
      {"Tab", Keys({"Tab"}), "Cancel, button"},
      {"Tab: back in the field, where 7.0 is typed",
       [](TmuxSession& t) {
         t.sendKeys({"Tab"});
         t.sendText("7.0");
         ASSERT_TRUE(t.waitForText("7.0 "));
       },
       kEntry},
      {"Tab", Keys({"Tab"}), "OK, button"},
      {"Shift+Tab: the field with what was typed there", Keys({"BTab"}),
       "QSY FREQUENCY, Enter the frequency you want to go to!, edit, 7.0"},
      {"5 and Enter: the main window's focus again",
       [](TmuxSession& t) {
         t.sendText("5");
         t.sendKeys({"Enter"});
         ASSERT_TRUE(showsFrequency(t, "7.05"));
       },
       "Main panel"},
      {"Ctrl+C: the memory window", Keys({"C-c"}), "Memory, Memory list"},
      {"Load File To Memories", Click(3, 65), kOpen},
      {"a file that is not there: the message, the cursor on its first character", Reply("NOSUCH"),
       "File not found, OK button", Cursor{.row = 10, .col = 33, .visible = false}},
      {"the space bar closes it: the focus on the button again", Keys({"Space"}),
       "Load File To Memories, button"},
      {"the bank loaded",
       [](TmuxSession& t) {
         t.sendKeys({"Enter"});
         ASSERT_TRUE(t.waitForText("FILE NAME TO OPEN?"));
         t.sendText("BANK");
         t.sendKeys({"Enter"});
         ASSERT_TRUE(t.waitForText("14.2505"));
       },
       "Load File To Memories, button"},
      {"Tab", Keys({"Tab"}), "Memory 1, 14.2505 MHz, button"},
      {"Tab", Keys({"Tab"}), "Memory 2, 3.5 MHz, button"},
      {"Tab thrice", Keys({"Tab", "Tab", "Tab"}), "Memory 5, 7.05 MHz, button"},
  };
  for (const Step& step : steps) {
    step.act(tmux());
    expectTitle(step.title, step.what);
    if (step.cursor) expectCursor(*step.cursor, step.what);
  }
}

// One of the six topics, the words that name the panel showing it, and how
// the menu reaches it: by Alt and its letter, then the arrows; by the mouse,
// on the title and then the item.
struct Topic {
  const char* title;
  std::vector<std::string> keys;
  std::vector<std::pair<int, int>> clicks;
};

const Topic kTopics[] = {
    {"Help, Freq. via Keyboard, This function will let you enter a frequency to the FT757 "
     "directly. You can click anyware in",
     {"M-h", "Enter"},
     {{1, 15}, {3, 20}}},
    {"Help, Stepped Freq. Control, This function will let you step up or down in 7 different "
     "step formats",
     {"M-h", "Down", "Enter"},
     {{1, 15}, {4, 20}}},
    {"Help, Memory control, Before you can use this function you will have to make up at least 1 "
     "file from the 'create memory",
     {"M-h", "Down", "Down", "Enter"},
     {{1, 15}, {5, 20}}},
    {"Help, Toggle Switches, The grey switches at the bottom right of the main screen are TOGGLE "
     "switches, these are :- Split",
     {"M-h", "Down", "Down", "Down", "Enter"},
     {{1, 15}, {6, 20}}},
    {"Help, General, This Program is designed to run on com 1 only! & will only run if you have "
     "an FT757 via an interface",
     {"M-h", "Up", "Enter"},
     {{1, 15}, {7, 20}}},
    {"Help, About, This program was put together by a ham who could find no software to suit his "
     "own rig, and so it was made",
     {"M-a"},
     {{1, 21}}},
};

class HelpTopics : public ScreenReaderInTerminal, public ::testing::WithParamInterface<bool> {};

// Shown, each topic has the focus on the panel and the cursor on its first
// word (row 1 of the panel's interior, after the blank each line begins
// with); "CLOSE HELP" is one Tab away, and closes the panel.
TEST_P(HelpTopics, EachTopicHasThePanelFocusedAndCloseHelpOneTabAway) {
  const bool byMouse = GetParam();
  startAndWait();
  for (const Topic& topic : kTopics) {
    const std::string what = std::string(byMouse ? "clicked: " : "keys: ") + topic.title;
    if (byMouse) {
      for (auto [row, col] : topic.clicks) tmux().click(row, col);
    } else {
      tmux().sendKeys(topic.keys);
    }
    expectTitle(topic.title, what);
    expectCursor({.row = 4, .col = 3, .visible = true}, what);
    tmux().sendKeys({"Tab"});
    expectTitle("CLOSE HELP, button", what + ", then Tab");
    expectCursor({.row = 21, .col = 35, .visible = false}, what + ", then Tab");
    tmux().sendKeys({"Enter"});
    expectTitle("Main panel", what + ", then CLOSE HELP");
    ASSERT_TRUE(showsFrequency(tmux(), "14.25"));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, HelpTopics, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ByMouse" : "ByKeyboard");
                         });

TEST_F(ScreenReaderInTerminal, TheTextScreensAreNamedWithWhatTheyAsk) {
  startAndWait();
  const Step steps[] = {
      {"the meter's button", Click(14, 50), "FT757 SIGNAL METER, Press any key for main window!"},
      {"a key: the main window again, its caption first", Keys({"x"}),
       "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Change To QUORVEX S. "
       "Meter Window, button"},
      {"the band scan's button", Click(18, 55),
       "Band Scan, Please Enter the LOWER Frequency to Start the scan from!"},
      {"the lower frequency", Reply("14"),
       "Band Scan, Please Enter the UPPER Frequency to End the scan from!"},
      {"the upper frequency", Reply("14.1"),
       "Band Scan, Please Enter the STEP Spaceing in Megahertz E.G. .01 = 10 KHz Stepping!"},
      {"the step: the sweep", Reply(".01"),
       "Band Scan, Press SPACE BAR To return to the Main menu."},
      {"the space bar: the pause", Keys({"Space"}), "Band Scan, paused"},
      {"S: the main window again", [](TmuxSession& t) { t.sendText("s"); },
       "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Band Scan Window, "
       "button"},
  };
  for (const Step& step : steps) {
    step.act(tmux());
    expectTitle(step.title, step.what);
  }
}

// How the program ends, and the status it ends with.
struct End {
  const char* name;
  bool comPortMissing;  // a failure at start-up
  const char* keys;     // typed (tmux key names), or
  int signal;           // sent
  int status;
};

void PrintTo(const End& e, std::ostream* os) {
  *os << e.name;
}

class Ends : public ScreenReaderInTerminal, public ::testing::WithParamInterface<End> {};

TEST_P(Ends, TheUsersTitleComesBack) {
  const End& end = GetParam();
  if (end.comPortMissing) {
    start(testing_support::Com2::Named((dir_ / "no-such-port").string()));
  } else {
    startAndWait();
    tmux().sendKeys({"Tab"});
    ASSERT_TRUE(tmux().waitForTitle("RETURN TO DOS, button")) << tmux().title();
    if (end.keys) {
      tmux().sendKeys({end.keys});
    } else {
      ASSERT_EQ(::kill(program_->pid(), end.signal), 0);
    }
  }
  EXPECT_EQ(program_->waitExit(std::chrono::seconds(15)), end.status);
  EXPECT_EQ(tmux().title(), kUserTitle);
}

INSTANTIATE_TEST_SUITE_P(Ways, Ends,
                         ::testing::Values(End{"Ctrl_Q", false, "C-q", 0, 0},
                                           End{"a_failure_at_start_up", true, nullptr, 0, 255},
                                           End{"SIGTERM", false, nullptr, SIGTERM, 128 + SIGTERM}),
                         [](const ::testing::TestParamInfo<End>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
