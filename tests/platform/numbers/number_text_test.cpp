// SPDX-License-Identifier: GPL-3.0-or-later
// The number text of singles, and numbers as print items.
#include "platform/numbers/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/screen/print_item.h"

namespace platform {
namespace {

struct TextCase {
  float value;
  const char* text;
};

const TextCase kTextCases[] = {
    {14.25f, " 14.25"},
    {14.250009536743164f, " 14.25001"},  // 14.25 + 0.00001 in single precision
    {29.99999f, " 29.99999"},
    {0.5f, " .5"},
    {0.001f, " .001"},
    {1000.f, " 1000"},
    {9999999.f, " 9999999"},
    {10000000.f, " 1E+07"},
    {12345678.f, " 1.234568E+07"},
    {0.00000001f, " 1E-08"},  // 9.99999994e-9 carries into a new digit
    {0.0099999997f, " .01"},  // carries, and stays plain
    {9.9999997e-05f, " .0001"},
    {0.0000001f, " .0000001"},  // e = -7 is still plain
    {0.1234567f, " .1234567"},
    {0.01234567f, " 1.234567E-02"},  // e = -8
    {123456.75f, " 123456.8"},       // an exact half goes up
    {123456.25f, " 123456.3"},       // up, not to the even digit
    {99999.99f, " 99999.99"},
    {0.3f, " .3"},
    {0.f, " 0"},
    {-0.f, " 0"},
    {-14.25f, "-14.25"},
    {-0.5f, "-.5"},
    {-12345678.f, "-1.234568E+07"},
    {FLT_MAX, " 3.402823E+38"},
    {-FLT_MAX, "-3.402823E+38"},
    {FLT_MIN, " 1.175494E-38"},
    {FLT_TRUE_MIN, " 1.401298E-45"},
};

TEST(NumberText, FollowsTheRoundingAndFormRules) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(numberText(c.value), c.text) << "value " << static_cast<double>(c.value);
  }
}

TEST(NumberText, DigitsLeaveOutTheSignPosition) {
  EXPECT_EQ(numberDigits(-14.25f), "14.25");
  EXPECT_EQ(numberDigits(29.99999f), "29.99999");
  EXPECT_EQ(numberDigits(0.f), "0");
}

TEST(NumberText, InfinitiesShowAsTheLargestSingle) {
  EXPECT_EQ(numberText(INFINITY), " 3.402823E+38");
  EXPECT_EQ(numberText(-INFINITY), "-3.402823E+38");
}

// Across many singles, the seven digits agree with the C library's exact
// rounding wherever the value is not an exact half (the library breaks those
// ties to even, the number text rounds them up).
TEST(NumberText, DigitsMatchExactRoundingOnRandomSingles) {
  std::mt19937 random(757);
  int checked = 0;
  while (checked < 20000) {
    const std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value) || value == 0) continue;
    const double magnitude = std::fabs(static_cast<double>(value));
    char exact[200];
    std::snprintf(exact, sizeof exact, "%.150e", magnitude);
    const std::string tail(exact + 8, std::strchr(exact, 'e'));
    if (tail.find_first_not_of('0', 1) == std::string::npos && tail[0] == '5') continue;
    ++checked;

    char rounded[40];
    std::snprintf(rounded, sizeof rounded, "%.6e", magnitude);
    std::string expected;
    for (const char* p = rounded; *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') expected.push_back(*p);
    }
    while (expected.size() > 1 && expected.back() == '0') expected.pop_back();

    std::string digits;
    const std::string text = numberDigits(value);
    for (std::size_t i = 0; i < text.size() && text[i] != 'E'; ++i) {
      if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    ASSERT_EQ(digits, expected) << text << " for " << exact;
  }
}

TEST(PrintItem, NumberIsItsTextAndOneBlank) {
  EXPECT_EQ(PrintItem(14.25f).text, " 14.25 ");
  EXPECT_EQ(PrintItem(-3.f).text, "-3 ");
  EXPECT_EQ(PrintItem(12345678.f).text, " 1.234568E+07 ");
}

}  // namespace
}  // namespace platform
