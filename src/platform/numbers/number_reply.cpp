// SPDX-License-Identifier: GPL-3.0-or-later
// The strict number check of a typed reply.
#include "platform/numbers/number_reply.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <string>

namespace platform {
namespace {

// Far beyond a single's range; a written exponent is cut to this so that the
// sum with the digits' own scale cannot overflow.
constexpr long kExponentLimit = 100000;
// The smallest magnitude that rounds past the largest single.
constexpr double kSingleOverflow = 0x1.ffffffp127;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// Reads a run of decimal digits; false when there is none.
bool Digits(std::string_view s, std::size_t& at, std::string& into) {
  const std::size_t start = at;
  while (at < s.size() && IsDigit(s[at])) into.push_back(s[at++]);
  return at > start;
}

std::optional<float> SingleOf(double magnitude, bool negative) {
  if (magnitude >= kSingleOverflow) return std::nullopt;
  const float f = magnitude > FLT_MAX ? FLT_MAX : static_cast<float>(magnitude);
  return negative ? -f : f;
}

// "&H1F" or "&O17", s starting after the "&".
std::optional<float> BasedNumber(std::string_view s) {
  if (s.size() < 2) return std::nullopt;
  const char kind = s[0];
  const int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
  if (base == 0) return std::nullopt;
  double value = 0;
  for (char c : s.substr(1)) {
    const int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    value = std::min(value * base + d, 1e300);  // stays finite; still too large
  }
  return SingleOf(value, false);
}

std::optional<float> DecimalNumber(std::string_view s) {
  std::size_t at = 0;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';

  std::string digits;
  const bool whole = Digits(s, at, digits);
  long exponent = 0;  // the power of ten that scales the collected digits
  bool fraction = false;
  if (at < s.size() && s[at] == '.') {
    ++at;
    const std::size_t before = digits.size();
    fraction = Digits(s, at, digits);
    exponent -= static_cast<long>(digits.size() - before);
  }
  if (!whole && !fraction) return std::nullopt;

  if (at < s.size() && (s[at] == 'E' || s[at] == 'e' || s[at] == 'D' || s[at] == 'd')) {
    ++at;
    bool negativeExponent = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) negativeExponent = s[at++] == '-';
    std::string written;
    if (!Digits(s, at, written)) return std::nullopt;
    long e = 0;
    for (char c : written) e = std::min(e * 10 + (c - '0'), kExponentLimit);
    exponent += negativeExponent ? -e : e;
  }
  if (at != s.size()) return std::nullopt;

  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0.0f;  // zero, whatever its sign and exponent
  digits.erase(0, first);

  // The digits and the exponent in the C locale's own form: from_chars rounds
  // the decimal value to a single once, whatever the process locale says.
  const std::string text = digits + "e" + std::to_string(exponent);
  float f = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
  if (ec == std::errc::result_out_of_range) {
    const long magnitude = static_cast<long>(digits.size()) + exponent;
    if (magnitude > 0) return std::nullopt;  // too large for a single
    // Too small for a normal single: through a double, which keeps a subnormal
    // single (or rounds to zero).
    double d = 0;
    auto small = std::from_chars(text.data(), text.data() + text.size(), d);
    f = small.ec == std::errc() ? static_cast<float>(d) : 0.0f;
    if (f == 0) return 0.0f;
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -f : f;
}

}  // namespace

std::optional<float> NumberReply(std::string_view reply) {
  const std::size_t first = reply.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0f;
  const std::size_t last = reply.find_last_not_of(' ');
  const std::string_view s = reply.substr(first, last - first + 1);
  if (s[0] == '&') return BasedNumber(s.substr(1));
  return DecimalNumber(s);
}

}  // namespace platform
