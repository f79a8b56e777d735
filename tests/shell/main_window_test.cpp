// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, stepping in single precision, toggles, exits and
// the switches to the other screens, with COM2 on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "platform/terminal/keys.h"
#include "support/main_window_fixture.h"

namespace {

using testing_support::Bytes;
using testing_support::MainWindowTest;

// Builds the six bytes expected on COM2, frequency first and lowest digits leading. Each of the
// four frequency bytes holds two decimal digits, counted in steps of 10 Hz: 14.25 MHz is 01 42 50
// 00 from the top, so it is passed as 0x00, 0x50, 0x42, 0x01. The opcode follows, and 0x0D closes
// the block.
Bytes block(std::uint8_t p4, std::uint8_t p3, std::uint8_t p2, std::uint8_t p1, std::uint8_t op) {
  return {p4, p3, p2, p1, op, 0x0D};
}

TEST_F(MainWindowTest, StartUpSendsSetFrequencyThenDialLockAndShowsTheFrequency) {
  // Two blocks back to back with the same frequency bytes; the opcode alone tells set frequency
  // (0x0A) from dial lock (0x04), and their order is part of the check.
  EXPECT_EQ(startup_,
            (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D, 0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(display(), displayOf("14.25"));
  EXPECT_EQ(window().FreqIndex(), 5.0f);
  // 14.25 is a sum of powers of two, so a single holds it exactly and plain equality is enough
  // here.
  EXPECT_EQ(window().current(), 14.25f);
  // The frequency start-up chose is the one the next command carries.
  EXPECT_EQ(press(ft757_form::Command26), block(0x00, 0x50, 0x42, 0x01, 0x04));
  EXPECT_EQ(display(), displayOf("14.25"));
}

// One run of a single button from the start frequency. `last` is the block of the final press, so
// `presses` must be at least 1.
struct StepCase {
  const char* control;
  int presses;
  const char* shown;
  Bytes last;
};
// GoogleTest finds this overload by argument type and uses it to name a failing case, instead of
// dumping the struct's bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.presses << " x " << c.control;
}

class Stepping : public MainWindowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Stepping, EachPressSendsOneBlockAndTheErrorShowsOnlyAfterSeveral) {
  const StepCase& c = GetParam();
  Bytes sent;
  // Each pass overwrites `sent`, so the comparison below sees the last press; the error built up
  // by the earlier ones shows in its digits.
  for (int i = 0; i < c.presses; ++i) sent = press(c.control);
  EXPECT_EQ(sent, c.last);
  EXPECT_EQ(display(), displayOf(c.shown));
  // Bytes still arriving within 50 ms would mean that more was sent than the blocks already read.
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    FromStart, Stepping,
    ::testing::Values(
        StepCase{ft757_form::Command15, 1, "14.25001", block(0x01, 0x50, 0x42, 0x01, 0x0A)},
        StepCase{ft757_form::Command15, 10, "14.2501", block(0x10, 0x50, 0x42, 0x01, 0x0A)},
        StepCase{ft757_form::Command15, 11, "14.2501", block(0x10, 0x50, 0x42, 0x01, 0x0A)},
        StepCase{ft757_form::Command15, 100, "14.25095", block(0x95, 0x50, 0x42, 0x01, 0x0A)},
        StepCase{ft757_form::Command17, 50, "14.30002", block(0x02, 0x00, 0x43, 0x01, 0x0A)},
        StepCase{ft757_form::Command16, 10, "14.251", block(0x00, 0x51, 0x42, 0x01, 0x0A)},
        StepCase{ft757_form::Command8, 1, "14.24999", block(0x99, 0x49, 0x42, 0x01, 0x0A)},
        StepCase{ft757_form::Command14, 2, ".5", block(0x00, 0x00, 0x05, 0x00, 0x0A)},
        StepCase{ft757_form::Command21, 2, "29.99999", block(0x99, 0x99, 0x99, 0x02, 0x0A)}));

// One press of each of the fourteen step buttons from 14.25: the block and the
// display worked out by hand (the sum rounded to a single, then to seven
// significant digits, then cut after the fifth decimal).
INSTANTIATE_TEST_SUITE_P(
    EveryButtonOnceFromStart, Stepping,
    ::testing::Values(StepCase{ft757_form::Command8, 1, "14.24999",
                               block(0x99, 0x49, 0x42, 0x01, 0x0A)},  // DOWN 10 Hz
                      StepCase{ft757_form::Command9, 1, "14.2499",
                               block(0x90, 0x49, 0x42, 0x01, 0x0A)},  // DOWN 100 Hz
                      StepCase{ft757_form::Command10, 1, "14.249",
                               block(0x00, 0x49, 0x42, 0x01, 0x0A)},  // DOWN 1 KHz
                      StepCase{ft757_form::Command11, 1, "14.24",
                               block(0x00, 0x40, 0x42, 0x01, 0x0A)},  // DOWN 10 KHz
                      StepCase{ft757_form::Command12, 1, "14.15",
                               block(0x00, 0x50, 0x41, 0x01, 0x0A)},  // DOWN 100 KHz
                      StepCase{ft757_form::Command13, 1, "13.25",
                               block(0x00, 0x50, 0x32, 0x01, 0x0A)},  // DOWN 1 MHz
                      StepCase{ft757_form::Command14, 1, "4.25",
                               block(0x00, 0x50, 0x42, 0x00, 0x0A)},  // DOWN 10 MHz
                      StepCase{ft757_form::Command15, 1, "14.25001",
                               block(0x01, 0x50, 0x42, 0x01, 0x0A)},  // UP 10 Hz
                      StepCase{ft757_form::Command16, 1, "14.2501",
                               block(0x10, 0x50, 0x42, 0x01, 0x0A)},  // UP 100 Hz
                      StepCase{ft757_form::Command17, 1, "14.251",
                               block(0x00, 0x51, 0x42, 0x01, 0x0A)},  // UP 1 KHz
                      StepCase{ft757_form::Command18, 1, "14.26",
                               block(0x00, 0x60, 0x42, 0x01, 0x0A)},  // UP 10 KHz
                      StepCase{ft757_form::Command19, 1, "14.35",
                               block(0x00, 0x50, 0x43, 0x01, 0x0A)},  // UP 100 KHz
                      StepCase{ft757_form::Command20, 1, "15.25",
                               block(0x00, 0x50, 0x52, 0x01, 0x0A)},  // UP 1 MHz
                      StepCase{ft757_form::Command21, 1, "24.25",
                               block(0x00, 0x50, 0x42, 0x02, 0x0A)}));  // UP 10 MHz

TEST_F(MainWindowTest, OnePressIsOneSingleRoundingWithNoGrid) {
  press(ft757_form::Command15);
  // The value is 14.25 + 10/2^20. Widening to double compares the stored single itself; a result
  // snapped to the nearest 10 Hz would be the single closest to 14.25001, one gap higher.
  EXPECT_EQ(double(window().current()), 14.250009536743164);
}

TEST_F(MainWindowTest, ThePressThatPassesTheTopIsClampedInItsSlot) {
  press(ft757_form::Command21);                              // 24.25
  for (int i = 0; i < 6; ++i) press(ft757_form::Command20);  // 29.25, then 30.25 clamped
  // Whole megahertz steps from 14.25 are exact in a single, so the limit alone accounts for this
  // value.
  EXPECT_EQ(window().current(), 29.99999f);
  // Stepping down starts from the clamped value, not from the 30.25 that was asked for, which
  // would have given 20.25.
  EXPECT_EQ(press(ft757_form::Command14), block(0x99, 0x99, 0x99, 0x01, 0x0A));  // 19.99999
  EXPECT_EQ(display(), displayOf("19.99999"));
}

TEST_F(MainWindowTest, AtTheBottomDownStaysAtHalfAMegahertz) {
  press(ft757_form::Command14);                              // 4.25
  for (int i = 0; i < 4; ++i) press(ft757_form::Command13);  // 0.25, clamped to 0.5
  EXPECT_EQ(window().current(), 0.5f);
  // 0.49999 falls below the limit and is brought back to 0.5, yet the press still sends its block.
  EXPECT_EQ(press(ft757_form::Command8), block(0x00, 0x00, 0x05, 0x00, 0x0A));
  EXPECT_EQ(window().current(), 0.5f);
}

// A button that leaves the frequency alone, with the opcode its block must carry.
struct ToggleCase {
  const char* control;
  std::uint8_t opcode;
};
void PrintTo(const ToggleCase& c, std::ostream* os) {
  *os << c.control;
}

class Toggles : public MainWindowTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggles, SendOneBlockWithTheCurrentFrequencyAndChangeNothing) {
  // The frequency bytes are those of 14.25 in every case, so the opcode is the one byte that
  // varies.
  EXPECT_EQ(press(GetParam().control), block(0x00, 0x50, 0x42, 0x01, GetParam().opcode));
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
  EXPECT_EQ(display(), displayOf("14.25"));
  EXPECT_EQ(window().current(), 14.25f);
}

INSTANTIATE_TEST_SUITE_P(AtStart, Toggles,
                         ::testing::Values(ToggleCase{ft757_form::Command22, 0x05},
                                           ToggleCase{ft757_form::Command23, 0x01},
                                           ToggleCase{ft757_form::Command24, 0x02},
                                           ToggleCase{ft757_form::Command25, 0x09},
                                           ToggleCase{ft757_form::Command26, 0x04}));

TEST_F(MainWindowTest, ReturnToDosSendsOneDialLockBlockAndEndsWithZero) {
  // Moves off the start frequency first, so that the 0x01 in the closing block proves it carries
  // the current frequency and not the one from start-up.
  press(ft757_form::Command15);
  driver_.click(form(), ft757_form::Command2);
  // A value from `run` is the program's exit code; the block is read from the line after the
  // program has ended.
  EXPECT_EQ(driver_.run(), 0);
  EXPECT_EQ(line_.read(6), block(0x01, 0x50, 0x42, 0x01, 0x04));
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
}

TEST_F(MainWindowTest, CtrlQAndTheExitItemEachSendOneDialLockBlockAndEndWithZero) {
  driver_.ctrl('Q');
  EXPECT_EQ(driver_.run(), 0);
  EXPECT_EQ(line_.read(6), block(0x00, 0x50, 0x42, 0x01, 0x04));
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
}

TEST_F(MainWindowTest, TheExitItemOfTheQuitMenuEndsLikeCtrlQ) {
  // Takes the mouse route through the menu to the same ending: exit code 0 and a dial lock block
  // at 14.25.
  driver_.openAndClickItem(form(), ft757_form::menQUIT, ft757_form::menEXIT);
  EXPECT_EQ(driver_.run(), 0);
  EXPECT_EQ(line_.read(6), block(0x00, 0x50, 0x42, 0x01, 0x04));
}

TEST_F(MainWindowTest, LoadMemoriesDoesNothingAtAll) {
  // Copied before the key is scripted, as the reference for the comparison after the run.
  const std::string before = driver_.rows();
  driver_.ctrl('L');
  // No exit code means the program was still going when the script ran out, so the key did not end
  // it.
  EXPECT_EQ(driver_.run(), std::nullopt);
  EXPECT_EQ(driver_.rows(), before);
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
}

}  // namespace
