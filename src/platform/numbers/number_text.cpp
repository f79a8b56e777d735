// SPDX-License-Identifier: GPL-3.0-or-later
// The text form of a single: seven significant digits, halves rounded up on the
// exact binary value, plain form near 1 and exponent form elsewhere.
#include "platform/numbers/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr int kSignificant = 7;

// A value as d1..dn times 10 to the power `last`, the power of its last digit.
struct Decimal {
  std::string digits;
  int last = 0;
};

// Seven significant digits of a nonzero finite magnitude, halves rounded up.
// Every float widened to double is exact, and 150 digits after the point hold
// every float's full decimal expansion (at most 112 significant digits), so the
// printed digits are exact and the rounding below sees the true value, not a
// value already rounded once by the library.
Decimal roundToSeven(double magnitude) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.150e", magnitude);
  // buffer: d.ddd...e[+-]xx
  std::string digits;
  const char* p = buffer;
  // Only the digits: the point between them is the locale's and may be a comma.
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  int power = std::atoi(p + 1);  // power of ten of the first digit

  std::string kept = digits.substr(0, kSignificant);
  if (digits[kSignificant] >= '5') {
    int i = kSignificant - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      // 9999999.5 and the like carry into a new leading digit.
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++power;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  return {kept, power - static_cast<int>(kept.size()) + 1};
}

std::string plainForm(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  const int whole = n + d.last;  // digits before the decimal point
  if (whole <= 0) return std::string(".").append(size_t(-whole), '0').append(d.digits);
  if (whole >= n) return d.digits + std::string(whole - n, '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

std::string exponentForm(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  const int power = d.last + n - 1;
  std::string text(1, d.digits[0]);
  if (n > 1) text.append(".").append(d.digits, 1);
  text += power < 0 ? "E-" : "E+";
  std::string exponent = std::to_string(std::abs(power));
  if (exponent.size() < 2) exponent.insert(exponent.begin(), '0');
  return text + exponent;
}

}  // namespace

std::string numberDigits(float value) {
  if (std::isnan(value)) return "NaN";
  // An overflowed result shows as the largest single, the value every stored
  // single saturates to, so no caller ever sees a text it cannot parse back.
  double magnitude = std::isinf(value) ? FLT_MAX : std::fabs(static_cast<double>(value));
  if (magnitude == 0) return "0";
  const Decimal d = roundToSeven(magnitude);
  const int n = static_cast<int>(d.digits.size());
  const bool plain = d.last >= -7 && d.last <= 7 && n + d.last <= 7;
  return plain ? plainForm(d) : exponentForm(d);
}

std::string numberText(float value) {
  return std::string(1, value < 0 ? '-' : ' ').append(numberDigits(value));
}

}  // namespace platform
