// SPDX-License-Identifier: GPL-3.0-or-later
// A frequency set from outside reaches the radio exactly: for a 10 Hz step
// of the radio's range, the single the main window keeps for it gives a
// block carrying that very value, on every band.
#include <gtest/gtest.h>

#include <string>

#include "cat/cat_command.h"
#include "cat/radio_range.h"
#include "rigctl/rig_daemon.h"
#include "rigctl/rigctl_protocol.h"

namespace {

// Whether the block for hz carries exactly hz.
bool Exact(long hz) {
  return std::stol(cat::eightDigits(rigctl::megahertzOf(hz))) * 10 == hz;
}

// Every 10 Hz step of the amateur bands and of the range's ends and decades
// (where the number of decimals changes), and a 130 Hz stride over the whole
// range, so that every last digit is met everywhere.
TEST(MegahertzOf, EveryStepOfTheBandsReachesTheBlockExactly) {
  struct Window {
    long from, to;
  };
  const Window windows[] = {{500000, 600000},     {950000, 1050000},    {1800000, 2000000},
                            {3500000, 4000000},   {5250000, 5450000},   {7000000, 7300000},
                            {9950000, 10150000},  {14000000, 14350000}, {18068000, 18168000},
                            {21000000, 21450000}, {24890000, 24990000}, {28000000, 29999990}};
  long wrong = 0, first = 0;
  auto check = [&](long hz) {
    if (!Exact(hz) && wrong++ == 0) first = hz;
  };
  for (const Window& w : windows)
    for (long hz = w.from; hz <= w.to; hz += cat::kStepHz) check(hz);
  for (long hz = cat::kLowestHz; hz <= cat::kHighestHz; hz += 13 * cat::kStepHz) check(hz);
  EXPECT_EQ(wrong, 0) << "first at " << first << " Hz";
}

TEST(MegahertzOf, TheBlockOfARoundedSet) {
  // 07.07406 MHz in pairs of digits, the least significant first.
  EXPECT_EQ(cat::EncodeCatBlock(rigctl::megahertzOf(7074060), cat::kSetFrequency),
            (std::array<std::uint8_t, 5>{0x06, 0x74, 0x70, 0x00, 0x0A}));
  EXPECT_EQ(cat::EncodeCatBlock(rigctl::megahertzOf(29999990), cat::kSetFrequency),
            (std::array<std::uint8_t, 5>{0x99, 0x99, 0x99, 0x02, 0x0A}));
}

}  // namespace
