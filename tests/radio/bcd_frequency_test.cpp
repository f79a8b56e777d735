// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the four packed-BCD parameter bytes of a block.
#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "radio/bcd_frequency.h"

namespace {

using Params = std::array<std::uint8_t, 4>;

// Checks the reading of frequencies sent as four packed-BCD bytes, two decimal digits to a byte,
// in units of 10 Hz. One test tries all 256 byte values to fix which count as digit pairs; two
// parameterised suites then decode whole blocks, good ones compared by frequency and bad ones by
// the index of the faulty byte. Hex writes a block in line order for the names of failing cases.
std::string Hex(const Params& bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    // Two hex digits, a blank and the terminating null.
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", b);
    text += pair;
  }
  return text;
}

TEST(IsPackedBcd, ExactlyTheHundredTwoDigitValues) {
  int count = 0;
  for (int b = 0; b < 256; ++b) {
    // Both halves must be 0 to 9: 0x42 passes, 0x5A fails on its low half.
    const bool expected = (b >> 4) <= 9 && (b & 0x0F) <= 9;
    EXPECT_EQ(radio::IsPackedBcd(static_cast<std::uint8_t>(b)), expected) << b;
    count += expected;
  }
  // Ten high digits times ten low ones; this checks the test's own formula.
  EXPECT_EQ(count, 100);
  // The landmark the splitter resynchronises on must never pass as a digit pair.
  EXPECT_FALSE(radio::IsPackedBcd(0x0D));
}

struct GoodCase {
  Params bytes;  // as on the line: least significant pair first
  std::int64_t hz;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodCase.
void PrintTo(const GoodCase& c, std::ostream* os) {
  *os << Hex(c.bytes);
}

class DecodeGood : public ::testing::TestWithParam<GoodCase> {};

// Worked through: 00 50 42 01 is read from the last byte back as 01425000, and times 10 Hz that is
// 14,250,000.
TEST_P(DecodeGood, GivesTheFrequencyInHz) {
  const radio::BcdFrequency f = radio::DecodeBcdFrequency(GetParam().bytes);
  // -1 means that no byte was refused.
  EXPECT_EQ(f.badByte, -1);
  EXPECT_EQ(f.hz, GetParam().hz);
}

// What the sender puts on the line for the frequencies it is known to send.
INSTANTIATE_TEST_SUITE_P(SentFrequencies, DecodeGood,
                         ::testing::Values(GoodCase{{0x00, 0x50, 0x42, 0x01}, 14'250'000},
                                           GoodCase{{0x00, 0x00, 0x05, 0x00}, 500'000},
                                           GoodCase{{0x99, 0x99, 0x99, 0x02}, 29'999'990},
                                           GoodCase{{0x00, 0x00, 0x10, 0x02}, 21'000'000},
                                           GoodCase{{0x00, 0x00, 0x00, 0x01}, 10'000'000},
                                           GoodCase{{0x00, 0x50, 0x70, 0x00}, 7'050'000},
                                           GoodCase{{0x45, 0x23, 0x41, 0x01}, 14'123'450},
                                           GoodCase{{0x00, 0x00, 0x00, 0x00}, 0},
                                           GoodCase{{0x99, 0x99, 0x99, 0x99}, 999'999'990}));

struct BadCase {
  Params bytes;
  int badByte;
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << Hex(c.bytes);
}

class DecodeBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(DecodeBad, NamesTheFirstByteThatIsNoDigitPair) {
  EXPECT_EQ(radio::DecodeBcdFrequency(GetParam().bytes).badByte, GetParam().badByte);
}

// The bad half is the low one in 0x5A and the high one in 0xA1. The last row has bad bytes at 1
// and 3 and expects 1, the first in line order.
INSTANTIATE_TEST_SUITE_P(BadBytes, DecodeBad,
                         ::testing::Values(BadCase{{0x0A, 0x50, 0x42, 0x01}, 0},
                                           BadCase{{0x00, 0x5A, 0x42, 0x01}, 1},
                                           BadCase{{0x00, 0x50, 0x0D, 0x01}, 2},
                                           BadCase{{0x00, 0x50, 0x42, 0xA1}, 3},
                                           BadCase{{0x00, 0xFF, 0x42, 0xFF}, 1}));

}  // namespace
