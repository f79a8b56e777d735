// SPDX-License-Identifier: GPL-3.0-or-later
// The signal meter in the whole program: opened from the main window's
// `Command5`, the game port on a FIFO, and left with a key, after which the
// main window is back as it was and the key has gone nowhere else.
#include "smeter/signal_meter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "cat/ft757_controls.h"
#include "harness/stick_fifo.h"
#include "shell/main_window.h"
#include "support/golden_screen.h"
#include "support/program_driver.h"

namespace {

using testing_support::MatchesGolden;

class SignalMeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(driver_.start(), std::nullopt);
    ASSERT_EQ(driver_.line().read(12).size(), 12u);  // start-up's two blocks
  }

  // At the first poll of the meter's loop at which the terminal shows what
  // `shows` looks for, runs `then`. Frames go out at most 60 times a second,
  // so the screen lags the passes a little.
  void whenShown(std::function<bool()> shows, std::function<void()> then, int pollsLeft = 2000) {
    driver_.terminal().whenPolled(1, [=, this] {
      if (shows()) {
        then();
      } else if (pollsLeft > 0) {
        whenShown(shows, then, pollsLeft - 1);
      } else {
        ADD_FAILURE() << "the screen never showed what the test waits for:\n" << driver_.rows();
        driver_.key("q");
      }
    });
  }
  std::string strengthRow() const { return driver_.text(9, 0, 50); }

  harness::StickFifo fifo_;
  testing_support::ProgramDriver driver_{fifo_.path()};
};

TEST_F(SignalMeterTest, Command5ShowsTheMeterUntilAKeyBringsTheMainWindowBack) {
  fifo_.send(120);
  platform::CellBuffer pass;
  whenShown(
      [this] { return strengthRow() == "                          Signal Strength =   120 "; },
      [&] {
        pass = driver_.terminal().shown();
        driver_.ctrl('Q');  // on the main window this would end the program
      });
  driver_.click(driver_.mainWindow().form(), ft757_form::Command5);
  EXPECT_EQ(driver_.run(), std::nullopt);

  EXPECT_TRUE(MatchesGolden(pass, "smeter_pass"));
  // The screen of forms is back and its display painted again.
  EXPECT_EQ(driver_.text(4, 42, 32), "Frequency is  14.25  MHz        ");
  EXPECT_EQ(driver_.text(14, 40, 34), " Change To QUORVEX S. Meter Window");
  // The meter only listens: nothing went to the radio.
  EXPECT_TRUE(driver_.line().readAll(std::chrono::milliseconds(100)).empty());
}

TEST_F(SignalMeterTest, FollowsTheReadingFromPassToPass) {
  fifo_.send(150);
  whenShown([this] { return driver_.text(6, 16, 15) == "     NO SIGNAL!"; },
            [this] { fifo_.send(105); });
  whenShown(
      [this] { return strengthRow() == "                          Signal Strength =   105 "; },
      [this] { driver_.key("x"); });
  driver_.click(driver_.mainWindow().form(), ft757_form::Command5);
  EXPECT_EQ(driver_.run(), std::nullopt);
  EXPECT_EQ(driver_.text(4, 42, 24), "Frequency is  14.25  MHz");
}

}  // namespace
