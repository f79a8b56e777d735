// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving the band scan: the main window tunes the radio back to its own
// frequency, which the scan never touched; the scan's colours stay. Ended
// from outside instead, the sweep stops and only the exit's toggle follows.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "platform/failures/failure.h"
#include "scan/band_scan_fixture.h"

namespace {

using testing_support::BandScanTest;
using testing_support::Bytes;
using Frequencies = std::vector<std::string>;

TEST_F(BandScanTest, LeavingSendsTheMainWindowsFrequencyOnceAndShowsIt) {
  press(ft757_form::Command15);  // UP 10 Hz: the main window now stands at 14.25001
  openScan({"7", "7.3", ".1"});
  afterBlocks(3, " S");
  driver_.run();
  EXPECT_EQ(sent(4), (Frequencies{"7.00000", "7.10000", "7.20000", "14.25001"}));
  EXPECT_TRUE(lineQuiet());
  EXPECT_EQ(display(), displayOf("14.25001"));

  // The main window steps on from its own frequency, not from the scan's.
  EXPECT_EQ(press(ft757_form::Command15), (Bytes{0x02, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_EQ(display(), displayOf("14.25002"));
}

// A signal that ends the program in the sweep: the sweep stops, and the end
// is the exit's: the dial lock toggle with the main window's frequency, and
// not the set-frequency that leaving the scan sends.
TEST_F(BandScanTest, ASignalStopsTheSweepAndTheEndSendsTheToggleAlone) {
  openScan({"7", "7.3", ".1"});
  driver_.terminal().whenPolled(2, [] { throw platform::SignalEnd{SIGINT}; });
  EXPECT_EQ(driver_.run(), 128 + SIGINT);
  EXPECT_EQ(sent(3), (Frequencies{"7.00000", "7.10000", "op 04"}));
  EXPECT_TRUE(lineQuiet());
}

TEST_F(BandScanTest, TheNextVisitAsksAgainInTheColoursTheLastOneLeft) {
  openScan({"7", "7.3", ".1"});
  afterBlocks(1, " S");
  driver_.run();
  EXPECT_EQ(sent(2), (Frequencies{"7.00000", "14.25000"}));

  openScan({});
  whenWaiting([&] {
    EXPECT_EQ(screen(), ScreenWith({{1, kLower}}));
    for (const auto& [row, col] : {std::pair{0, 0}, {0, 59}, {12, 40}, {24, 79}}) {
      EXPECT_EQ(driver_.cell(row, col).fg, 1) << row << "," << col;
      EXPECT_EQ(driver_.cell(row, col).bg, 7) << row << "," << col;
    }
    typeReplies({"14", "14.1", "1"});
  });
  afterBlocks(1, " S");
  driver_.run();
  EXPECT_EQ(sent(2), (Frequencies{"14.00000", "14.25000"}));
}

}  // namespace
