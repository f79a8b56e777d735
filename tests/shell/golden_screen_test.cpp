// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's screens compared cell by cell with golden files written
// out by hand: right after start-up, with the direct entry's input box over
// it, and with the message box of a "QSY.DAT" that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden_screen.h"
#include "support/main_window_fixture.h"

namespace {

using testing_support::MainWindowTest;
using testing_support::MatchesGolden;

class GoldenScreen : public MainWindowTest {
 protected:
  // Queues a step for the next time the program waits with the script run
  // dry (a modal box open): keep the screen, then queue `then`.
  void whenWaitingTakeScreen(platform::CellBuffer& shot, const std::string& then) {
    driver_.terminal().whenWaiting([this, &shot, then] {
      shot = driver_.terminal().shown();
      driver_.type(then);
    });
  }
};

TEST_F(GoldenScreen, MainWindowAfterStartUp) {
  EXPECT_TRUE(MatchesGolden(driver_.terminal().shown(), "main_window"));
}

TEST_F(GoldenScreen, DirectEntryInputBoxOverTheMainWindow) {
  platform::CellBuffer shot;
  whenWaitingTakeScreen(shot, "14.25\r");
  driver_.ctrl('D');
  driver_.run();
  EXPECT_TRUE(MatchesGolden(shot, "direct_entry_box"));
}

TEST_F(GoldenScreen, MessageBoxWhenQsyDatCannotBeWritten) {
  // A directory of that name stops the write whoever runs the test, root included.
  std::filesystem::create_directory("QSY.DAT");
  platform::CellBuffer box, message;
  whenWaitingTakeScreen(box, "7.05\r");
  whenWaitingTakeScreen(message, "\r");
  driver_.ctrl('D');
  driver_.run();
  EXPECT_TRUE(MatchesGolden(message, "qsy_dat_message"));
}

// What a reviewer reads when a screen goes wrong: the cell, both looks, and
// the whole screen as shown.
TEST_F(GoldenScreen, AMismatchNamesTheFirstCellsAndShowsTheWholeScreen) {
  platform::CellBuffer cells = driver_.terminal().shown();
  cells.at(4, 42) = {U'X', platform::kYellow, platform::kCyan, false};  // the "F" of "Frequency is"
  cells.at(24, 79) = {U'┘', platform::kBlack, platform::kLightGrey, true};
  const ::testing::AssertionResult result = MatchesGolden(cells, "main_window");
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("2 cells differ from " GOLDEN_DIR "/main_window.golden"),
            std::string::npos)
      << message;
  EXPECT_NE(
      message.find("  row 4, column 42: expected 'F' fg 14 bg 3, shown 'X' fg 14 bg 3\n"
                   "  row 24, column 79: expected '┘' fg 0 bg 7, shown '┘' fg 0 bg 7 blink\n"),
      std::string::npos)
      << message;
  EXPECT_NE(message.find("The screen shown:\n┌[-]  ZANTH's"), std::string::npos) << message;
  EXPECT_NE(message.find("││ │                                  │  │Xrequency is  14.25  MHz "),
            std::string::npos)
      << message;
}

TEST_F(GoldenScreen, AMissingGoldenFileFailsAndShowsTheScreen) {
  const ::testing::AssertionResult result =
      MatchesGolden(driver_.terminal().shown(), "no_such_screen");
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_EQ(message.rfind("no golden file " GOLDEN_DIR "/no_such_screen.golden\n", 0), 0u)
      << message;
  EXPECT_NE(message.find("The screen shown:\n"), std::string::npos) << message;
}

}  // namespace
