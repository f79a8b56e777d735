// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep: which frequencies go to the radio, in what order, how the space
// bar pauses it and how the pause is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/keys.h"
#include "scan/band_scan_fixture.h"

namespace {

using testing_support::BandScanTest;
using Frequencies = std::vector<std::string>;

struct SweepCase {
  const char* name;
  std::vector<std::string> replies;  // lower, upper, step
  int blocks;                        // sent before the space bar
  Frequencies sent;                  // by the scan; the main window's 14.25 follows
};
void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class Sweeps : public BandScanTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(Sweeps, SendEachFrequencyOfTheRangeOverAndOver) {
  const SweepCase& c = GetParam();
  openScan(c.replies);
  afterBlocks(c.blocks, " S");
  driver_.run();
  Frequencies expected = c.sent;
  expected.push_back("14.25000");
  EXPECT_EQ(sent(expected.size()), expected);
  EXPECT_TRUE(lineQuiet());
}

INSTANTIATE_TEST_SUITE_P(
    BandScan, Sweeps,
    ::testing::Values(
        SweepCase{"WholeRange",
                  {"0.5", "29.99999", "10"},
                  4,
                  {"0.50000", "10.50000", "20.50000", "0.50000"}},
        SweepCase{"TopOfTheRange", {"29.99999", "29.99999", "1"}, 2, {"29.99999", "29.99999"}},
        // Finer than a step outside the range as written, but each rounds to
        // the single at its end, which the range includes.
        SweepCase{
            "RoundedToTheTopSingle", {"29.999991", "29.9999914", "1"}, 2, {"29.99999", "29.99999"}},
        SweepCase{"RoundedToTheBottomSingle",
                  {"0.49999999", "0.49999999", "1"},
                  2,
                  {"0.50000", "0.50000"}},
        SweepCase{
            "LowerEqualsUpper", {"14.2", "14.2", ".01"}, 3, {"14.20000", "14.20000", "14.20000"}},
        SweepCase{
            "StepLargerThanTheRange", {"14", "14.1", "1"}, 3, {"14.00000", "14.00000", "14.00000"}},
        // Four additions of 0.1 land on the single nearest 7.3.
        SweepCase{"TenthsReachTheUpper",
                  {"7", "7.3", ".1"},
                  6,
                  {"7.00000", "7.10000", "7.20000", "7.30000", "7.00000", "7.10000"}},
        // Ten additions of 0.01 pass the single nearest 14.1: it is never sent.
        SweepCase{"HundredthsStopShortOfTheUpper",
                  {"14", "14.1", ".01"},
                  12,
                  {"14.00000", "14.01000", "14.02000", "14.03000", "14.04000", "14.05000",
                   "14.06000", "14.07000", "14.08000", "14.09000", "14.00000", "14.01000"}},
        SweepCase{"StepOfZero",
                  {"7", "7.3", "0"},
                  5,
                  {"7.00000", "7.00000", "7.00000", "7.00000", "7.00000"}},
        SweepCase{"EmptyStepIsZero", {"7", "7.3", ""}, 3, {"7.00000", "7.00000", "7.00000"}},
        // A negative step sweeps down from the upper frequency.
        SweepCase{"NegativeStepSweepsDown",
                  {"7", "7.3", "-.1"},
                  6,
                  {"7.30000", "7.20000", "7.10000", "7.00000", "7.30000", "7.20000"}},
        SweepCase{"NegativeHundredthsStopShortOfTheLower",
                  {"14", "14.1", "-.01"},
                  11,
                  {"14.10000", "14.09000", "14.08000", "14.07000", "14.06000", "14.05000",
                   "14.04000", "14.03000", "14.02000", "14.01000", "14.10000"}},
        SweepCase{
            "NegativeStepOnOneFrequency", {"14.2", "14.2", "-.01"}, 2, {"14.20000", "14.20000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BandScanTest, OnlyTheSpaceBarPausesAndOnlySLeavesThePause) {
  openScan({"7", "7.3", ".1"});
  afterBlocks(2, "S");  // dropped while sweeping
  afterBlocks(2, "x");
  afterBlocks(1, " ");
  whenWaiting([&] {
    EXPECT_EQ(sent(5), (Frequencies{"7.00000", "7.10000", "7.20000", "7.30000", "7.00000"}));
    driver_.type("x");
    driver_.key(platform::Key::Down);
    driver_.clickCell(10, 30);
  });
  whenWaiting([&] {
    EXPECT_TRUE(lineQuiet()) << "the pause sends nothing";
    driver_.type("S");
  });
  driver_.run();
  EXPECT_EQ(sent(1), (Frequencies{"14.25000"}));
  EXPECT_TRUE(lineQuiet());
}

TEST_F(BandScanTest, APauseShowsTheFrequencyBeforeTheOneJustSent) {
  openScan({"7", "7.3", ".1"});
  afterBlocks(3, " ");
  whenWaiting([&] {
    EXPECT_EQ(sent(3), (Frequencies{"7.00000", "7.10000", "7.20000"}));
    EXPECT_EQ(screen(), ScreenWith({{10, std::string(kScanning) + " 7.1 "}, {12, kSpaceBar}}));
    driver_.type(" ");  // a new sweep from the lower frequency
  });
  afterBlocks(1, " ");
  whenWaiting([&] {
    EXPECT_EQ(sent(1), (Frequencies{"7.00000"}));
    // Paused at the first frequency of a sweep: nothing shown on the cleared screen.
    EXPECT_EQ(screen(), ScreenWith({}));
    driver_.type("s");
  });
  driver_.run();
  EXPECT_EQ(sent(1), (Frequencies{"14.25000"}));
}

TEST_F(BandScanTest, EachSweepOfOneFrequencyBeginsOnAClearedScreen) {
  openScan({"14.2", "14.2", ".01"});
  afterBlocks(3, " ");
  whenWaiting([&] {
    // The third sweep's only frequency is sent but not shown yet.
    EXPECT_EQ(screen(), ScreenWith({}));
    driver_.type("S");
  });
  driver_.run();
  EXPECT_EQ(sent(4), (Frequencies{"14.20000", "14.20000", "14.20000", "14.25000"}));
}

TEST_F(BandScanTest, ANegativeStepStartsEverySweepAtTheUpperFrequency) {
  openScan({"3.5", "3.8", "-.1"});
  afterBlocks(2, " ");
  whenWaiting([&] {
    EXPECT_EQ(sent(2), (Frequencies{"3.80000", "3.70000"}));
    EXPECT_EQ(screen(), ScreenWith({{10, std::string(kScanning) + " 3.8 "}, {12, kSpaceBar}}));
    driver_.type(" ");
  });
  afterBlocks(5, " S");
  driver_.run();
  EXPECT_EQ(sent(6),
            (Frequencies{"3.80000", "3.70000", "3.60000", "3.50000", "3.80000", "14.25000"}));
}

}  // namespace
