// A frequency set from outside reaches the radio exactly: for every 10 Hz
// step of the radio's range, the single the main window keeps for it gives
// a block carrying that very value, on every band.
#include <gtest/gtest.h>

#include <string>

#include "cat/cat_command.h"
#include "rigctl/rig_daemon.h"
#include "rigctl/rigctl_protocol.h"

namespace {

TEST(MegahertzOf, EveryStepOfTheRangeReachesTheBlockExactly) {
  long wrong = 0, first = 0;
  for (long hz = rigctl::kLowestHz; hz <= rigctl::kHighestHz; hz += rigctl::kStepHz) {
    if (std::stol(cat::EightDigits(rigctl::MegahertzOf(hz))) * 10 != hz && wrong++ == 0) first = hz;
  }
  EXPECT_EQ(wrong, 0) << "first at " << first << " Hz";
}

TEST(MegahertzOf, TheBlockOfARoundedSet) {
  // 07.07406 MHz in pairs of digits, the least significant first.
  EXPECT_EQ(cat::EncodeCatBlock(rigctl::MegahertzOf(7074060), cat::kSetFrequency),
            (std::array<std::uint8_t, 5>{0x06, 0x74, 0x70, 0x00, 0x0A}));
  EXPECT_EQ(cat::EncodeCatBlock(rigctl::MegahertzOf(29999990), cat::kSetFrequency),
            (std::array<std::uint8_t, 5>{0x99, 0x99, 0x99, 0x02, 0x0A}));
}

}  // namespace
