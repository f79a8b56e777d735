// SPDX-License-Identifier: GPL-3.0-or-later
// Every single, from its bit pattern: its number text keeps the print form,
// reads back as the value to seven significant digits, and the command block
// cut from it carries valid BCD digits of the clamped frequency.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "cat/cat_command.h"
#include "fuzz/fuzz_check.h"
#include "platform/numbers/number_read.h"
#include "platform/numbers/number_text.h"

namespace {

using fuzzing::Require;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits with at most one point, no zero in front of the point unless the
// number is 0 itself, and no zero at the end of a fraction.
void RequirePlainForm(const std::string& digits) {
  Require(!digits.empty(), "a number has digits");
  const std::size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  for (char c : whole + fraction) Require(IsDigit(c), "the plain form is digits and a point");
  Require(digits == "0" || whole.empty() || whole[0] != '0', "no leading zero");
  Require(point == std::string::npos || (!fraction.empty() && fraction.back() != '0'),
          "a fraction ends in a digit other than 0");
  const std::size_t significant =
      (whole + fraction).size() -
      std::min((whole + fraction).find_first_not_of('0'), (whole + fraction).size());
  Require(significant <= 7, "at most seven significant digits");
  Require(whole.size() <= 7, "a plain number is below ten million");
}

// A mantissa of up to seven digits, E, a sign and two digits of power.
void RequireExponentForm(const std::string& digits) {
  const std::size_t e = digits.find('E');
  const std::string mantissa = digits.substr(0, e);
  const std::string power = digits.substr(e + 1);
  Require(!mantissa.empty() && IsDigit(mantissa[0]) && mantissa[0] != '0',
          "the mantissa starts with a digit 1 to 9");
  if (mantissa.size() > 1) {
    Require(mantissa[1] == '.' && mantissa.size() > 2 && mantissa.size() <= 8,
            "the mantissa is d.dddddd");
    for (std::size_t i = 2; i < mantissa.size(); ++i) Require(IsDigit(mantissa[i]), "digits");
    Require(mantissa.back() != '0', "the mantissa ends in a digit other than 0");
  }
  Require(power.size() == 3 && (power[0] == '+' || power[0] == '-') && IsDigit(power[1]) &&
              IsDigit(power[2]),
          "the power is a sign and two digits");
}

void RequireBcd(std::uint8_t byte) {
  Require((byte >> 4) <= 9 && (byte & 0x0f) <= 9, "every frequency byte is packed BCD");
}

// The block's frequency in MHz: P1 P2 P3 P4 are tens of MHz down to tens of Hz.
double BlockFrequency(const std::array<std::uint8_t, 5>& block) {
  auto pair = [&](int i) { return (block[i] >> 4) * 10 + (block[i] & 0x0f); };
  return (pair(3) * 1000000.0 + pair(2) * 10000.0 + pair(1) * 100.0 + pair(0)) / 100000.0;
}

void CheckBlock(float value) {
  const auto block = cat::EncodeCatBlock(value, cat::kSetFrequency);
  for (int i = 0; i < 4; ++i) RequireBcd(block[i]);
  Require(block[4] == cat::kSetFrequency, "the opcode ends the block");
  const double sent = BlockFrequency(block);
  Require(sent >= 0.5 && sent <= 29.99999, "the block's frequency is in range");
  // Rounded to seven digits, then cut after the fifth decimal place.
  const double clamped = cat::clampedFrequency(value);
  Require(sent <= clamped + 5e-7 * clamped && sent > clamped - 1e-5 - 5e-7 * clamped,
          "the block carries the clamped frequency");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, std::min(size, sizeof bits));
  float value;
  std::memcpy(&value, &bits, sizeof value);

  const std::string text = platform::numberText(value);
  const std::string digits = platform::numberDigits(value);
  Require(text == (value < 0 ? "-" : " ") + digits, "the text is the sign position and digits");
  CheckBlock(value);
  if (std::isnan(value)) {
    Require(digits == "NaN", "not a number shows as NaN");
    return 0;
  }
  if (digits.find('E') == std::string::npos) {
    RequirePlainForm(digits);
  } else {
    RequireExponentForm(digits);
  }

  // What the text says is the value to seven digits; an infinity saturated.
  const double exact = std::isinf(value) ? std::copysign(double(FLT_MAX), value) : value;
  const double read = platform::TextToNumber(text);
  Require(std::fabs(read - exact) <= 5.0000001e-7 * std::fabs(exact),
          "the text reads back within half a unit of the seventh digit");
  Require((read == 0) == (exact == 0), "only zero reads back as zero");
  return 0;
}
