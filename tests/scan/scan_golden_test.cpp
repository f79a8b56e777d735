// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan's screens compared cell by cell with golden files written out
// by hand: its questions, a paused sweep, and a second visit in the colours
// the first one left.
#include <gtest/gtest.h>

#include "scan/band_scan_fixture.h"
#include "support/golden_screen.h"

namespace {

using testing_support::BandScanTest;
using testing_support::MatchesGolden;

class ScanGolden : public BandScanTest {
 protected:
  // Keeps the screen the next time the program waits with nothing typed,
  // then types `then`.
  void whenWaitingTakeScreen(platform::CellBuffer& shot, const std::string& then) {
    whenWaiting([this, &shot, then] {
      shot = driver_.terminal().shown();
      driver_.type(then);
    });
  }
};

TEST_F(ScanGolden, TheQuestions) {
  platform::CellBuffer shot;
  openScan({"14", "14.1"});
  whenWaitingTakeScreen(shot, "1\r");
  afterBlocks(1, " S");
  driver_.run();
  EXPECT_TRUE(MatchesGolden(shot, "scan_questions"));
}

TEST_F(ScanGolden, ASweepPausedAtTheEndOfAPass) {
  platform::CellBuffer shot;
  openScan({"7", "7.3", ".1"});
  afterBlocks(4, " ");
  whenWaitingTakeScreen(shot, "S");
  driver_.run();
  EXPECT_TRUE(MatchesGolden(shot, "scan_sweep"));
}

TEST_F(ScanGolden, TheSecondVisitKeepsTheSweepsColours) {
  platform::CellBuffer shot;
  openScan({"7", "7.3", ".1"});
  afterBlocks(1, " S");
  driver_.run();
  openScan({});
  whenWaitingTakeScreen(shot, "7\r7.3\r1\r");
  afterBlocks(1, " S");
  driver_.run();
  EXPECT_TRUE(MatchesGolden(shot, "scan_second_visit"));
}

}  // namespace
