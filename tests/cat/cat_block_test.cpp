// SPDX-License-Identifier: GPL-3.0-or-later
// The pure rules of a command block: BCD table, clamp, digits, block bytes.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "cat/cat_command.h"
#include "cat/radio_range.h"

namespace {

// Checks the chain that turns a frequency into a command block, each stage on its own: the BCD
// table, the clamp, the eight-digit text and the finished five bytes. All of it is plain
// computation, with no line or window involved. The tests share no state and may run in any order.
TEST(BcdLookup, EveryEntryReadsAsItsIndexInHex) {
  for (int n = 0; n < 100; ++n) {
    // Packed BCD written in hex shows the decimal digits of n.
    const std::string hex =
        std::to_string(cat::BcdLookup[n] >> 4) + std::to_string(cat::BcdLookup[n] & 0x0F);
    EXPECT_EQ(std::stoi(hex), n) << "entry " << n;
    // A plain binary entry would slip past the check above: 0x0A at index 10 gives "0" and "10",
    // which also reads as 10.
    EXPECT_LE(cat::BcdLookup[n] & 0x0F, 9) << "entry " << n;
  }
  EXPECT_EQ(cat::BcdLookup[99], 0x99);
}

struct ClampCase {
  float stored;
  float expected;
};

// Comparison is exact, so values in range must come back bit for bit, and the singles next to
// either limit must land on it.
TEST(ClampedFrequency, BringsEveryValueIntoRange) {
  const float top = cat::kHighestFrequency;
  const ClampCase cases[] = {
      {14.25f, 14.25f},
      {0.5f, 0.5f},
      {std::nextafter(0.5f, 0.0f), 0.5f},
      {top, top},
      {std::nextafter(top, 30.0f), top},
      {30.0f, top},
      {39.99999f, top},
      {0.1f, 0.5f},
      {0.0f, 0.5f},
      {-14.25f, 0.5f},
      {std::numeric_limits<float>::infinity(), top},
      {-std::numeric_limits<float>::infinity(), 0.5f},
      // Not a number would compare false both ways and reach the encoder.
      {std::numeric_limits<float>::quiet_NaN(), 0.5f},
  };
  for (const ClampCase& c : cases) {
    EXPECT_EQ(cat::clampedFrequency(c.stored), c.expected) << "stored " << c.stored;
  }
  // Pins the limit to the single nearest 29.99999, which lies slightly above that decimal.
  EXPECT_EQ(top, 29.999990463256836f);
}

struct DigitsCase {
  float frequency;
  const char* digits;
};

// Digits count 10 Hz steps, padded with zeros on the left. Further decimals are dropped, not
// rounded: 3.123456 gives 00312345, where rounding would end in 6.
TEST(EightDigits, CutFromTheNumberTextAfterTheFifthDecimal) {
  const DigitsCase cases[] = {
      {14.25f, "01425000"},     {0.5f, "00050000"},      {21.0f, "02100000"},
      {10.0f, "01000000"},      {29.99999f, "02999999"}, {3.123456f, "00312345"},
      {0.5555555f, "00055555"}, {14.12345f, "01412345"}, {9.999999f, "00999999"},
  };
  for (const DigitsCase& c : cases) {
    EXPECT_EQ(cat::eightDigits(c.frequency), c.digits) << "frequency " << c.frequency;
  }
}

struct BlockCase {
  float frequency;
  std::uint8_t opcode;
  // Without the closing 0x0D that follows each block on the line.
  std::array<std::uint8_t, 5> block;
};

// 14.25 has the digits 01 42 50 00; the pairs go out reversed as 00 50 42 01, then the opcode.
TEST(EncodeCatBlock, PacksLeastSignificantPairFirstThenTheOpcode) {
  const BlockCase cases[] = {
      {14.25f, cat::kSetFrequency, {0x00, 0x50, 0x42, 0x01, 0x0A}},
      {0.5f, cat::kSetFrequency, {0x00, 0x00, 0x05, 0x00, 0x0A}},
      {29.99999f, cat::kSetFrequency, {0x99, 0x99, 0x99, 0x02, 0x0A}},
      {21.0f, cat::kSetFrequency, {0x00, 0x00, 0x10, 0x02, 0x0A}},
      {7.05f, cat::kSetFrequency, {0x00, 0x50, 0x70, 0x00, 0x0A}},
      {0.55f, cat::kSetFrequency, {0x00, 0x50, 0x05, 0x00, 0x0A}},
      {14.12345f, cat::kSetFrequency, {0x45, 0x23, 0x41, 0x01, 0x0A}},
      {3.123456f, cat::kSetFrequency, {0x45, 0x23, 0x31, 0x00, 0x0A}},
      // A toggle carries the same frequency bytes as a set-frequency block.
      {14.25f, cat::kDialLockToggle, {0x00, 0x50, 0x42, 0x01, 0x04}},
      {14.25f, cat::kSplitToggle, {0x00, 0x50, 0x42, 0x01, 0x01}},
      {14.25f, cat::kMemoryVfoSwap, {0x00, 0x50, 0x42, 0x01, 0x02}},
      {14.25f, cat::kVfoSwap, {0x00, 0x50, 0x42, 0x01, 0x05}},
      {14.25f, cat::kClarifierToggle, {0x00, 0x50, 0x42, 0x01, 0x09}},
      // Outside the range the encoder still yields valid BCD.
      {1.0e9f, cat::kSetFrequency, {0x99, 0x99, 0x99, 0x02, 0x0A}},
  };
  for (const BlockCase& c : cases) {
    // The opcode is widened to int because a std::uint8_t would print as a character.
    EXPECT_EQ(cat::EncodeCatBlock(c.frequency, c.opcode), c.block)
        << "frequency " << c.frequency << " opcode " << int{c.opcode};
  }
}

}  // namespace
