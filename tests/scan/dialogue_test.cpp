// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan's questions: what it asks, where, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/band_scan_fixture.h"

namespace {

using testing_support::BandScanTest;
using Frequencies = std::vector<std::string>;

// One refused dialogue. Its replies are typed ahead, so the program uses them up and then waits at
// whatever question the refusal leads to, where the test looks at the screen.
struct Refusal {
  const char* name;
  std::vector<std::string> replies;  // the last one is refused
  // Set only in the rows whose upper reply is below the lower one; a reply outside the range is
  // refused silently.
  bool tone;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

class Refusals : public BandScanTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, AskForBothFrequenciesAgainOnACleanScreen) {
  const Refusal& r = GetParam();
  openScan(r.replies);
  // Runs inside run(), once the typed replies are used up; the valid range typed here lets the
  // program go on to a sweep.
  whenWaiting([&] {
    EXPECT_EQ(screen(), ScreenWith({{1, kLower}}));
    typeReplies({"7", "7.3", "1"});
  });
  // The space pauses the sweep after its first block and S leaves it, so the second block read
  // below is the main window's 14.25.
  afterBlocks(1, " S");
  driver_.run();
  EXPECT_EQ(sent(2), (Frequencies{"7.00000", "14.25000"}));  // nothing of the refused range
  const auto& tones = driver_.terminal().tones;
  if (r.tone) {
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].hertz, 100);
    EXPECT_EQ(tones[0].durationMs, 440);  // 8 ticks of 1/18.2 s
  } else {
    EXPECT_TRUE(tones.empty());
  }
  EXPECT_EQ(driver_.terminal().bells, 0);
}

// Singles between 16 and 32 lie about 0.0000019 apart: 29.9999915 is just past the midpoint of
// 29.99999046 and 29.99999237 and rounds up to the latter, out of range. Just below 0.5 the
// spacing is about 0.00000003, so 0.49999998 becomes roughly 0.49999997.
INSTANTIATE_TEST_SUITE_P(
    BandScan, Refusals,
    ::testing::Values(Refusal{"LowerBelowTheRange", {"0.49999"}, false},
                      Refusal{"LowerAboveTheRange", {"30"}, false},
                      Refusal{"EmptyLowerIsZero", {""}, false},
                      Refusal{"UpperAboveTheRange", {"14", "30"}, false},
                      Refusal{"UpperAboveTheRangeFromTheTop", {"29.99999", "30"}, false},
                      // Replies are singles: these two round to the ones just
                      // outside the range.
                      Refusal{"LowerJustAboveTheTopSingle", {"29.9999915"}, false},
                      Refusal{"LowerJustBelowTheBottomSingle", {"0.49999998"}, false},
                      Refusal{"UpperJustAboveTheTopSingle", {"14", "29.9999915"}, false},
                      Refusal{"LowerAboveUpper", {"14.1", "14"}, true},
                      // The order of the tests: below the lower before below the range.
                      Refusal{"UpperBelowTheRangeAndTheLower", {"0.5", "0.49999"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BandScanTest, ARefusalAfterARefusalStartsOverEachTime) {
  // Three refusals: 14 is below 14.1, 30 is refused as a lower frequency before any upper is
  // asked, then 14.1 and 14 again.
  openScan({"14.1", "14", "30", "14.1", "14"});
  whenWaiting([&] {
    EXPECT_EQ(screen(), ScreenWith({{1, kLower}}));
    typeReplies({"14", "14.1", "1"});
  });
  afterBlocks(1, " S");
  driver_.run();
  EXPECT_EQ(sent(2), (Frequencies{"14.00000", "14.25000"}));
  // One for each reversed pair; the 30 adds none.
  EXPECT_EQ(driver_.terminal().tones.size(), 2u);
}

TEST_F(BandScanTest, AReplyThatIsNotANumberIsAskedAgainAfterRedoFromStart) {
  // The last character of "1O" is the letter O, not a zero.
  openScan({"abc", "14", "1O", "14.1"});
  whenWaiting([&] {
    // Unlike a refusal, a redo keeps the screen and the lower frequency already accepted: only the
    // question at hand is repeated.
    EXPECT_EQ(screen(), ScreenWith({{1, std::string(kLower) + "abc"},
                                    {2, "Redo from start"},
                                    {3, std::string(kLower) + "14"},
                                    {5, std::string(kUpper) + "1O"},
                                    {6, "Redo from start"},
                                    {7, std::string(kUpper) + "14.1"},
                                    {9, kStep}}));
    typeReplies({".05"});
  });
  afterBlocks(2, " S");
  driver_.run();
  EXPECT_EQ(sent(3), (Frequencies{"14.00000", "14.05000", "14.25000"}));
  EXPECT_TRUE(driver_.terminal().tones.empty());
}

}  // namespace
