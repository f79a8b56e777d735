// SPDX-License-Identifier: GPL-3.0-or-later
// The one scanner of written numbers behind both readings of a text: the
// leading number (which never fails) and the strict reply (one number or
// nothing). It reads a decimal number (an optional sign, digits with an
// optional point, an optional E or D exponent with an optional sign) or an
// &H or &O whole number, letters in either case. What a reading skips is its
// policy; what it makes of the numeral found is its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A reading's policy: what it skips before the number ("&" included), and
// anywhere inside a decimal number (never inside &H or &O).
//
// The leading number of a text: blanks, tabs and line feeds before it, and
// carriage returns too wherever they stand in a decimal number.
struct LeadingNumber {
  static constexpr std::string_view before = " \t\n";
  static constexpr std::string_view inside = " \t\n\r";
};
// A typed reply: blanks before it, and nothing inside.
struct TypedReply {
  static constexpr std::string_view before = " ";
  static constexpr std::string_view inside = "";
};

struct Numeral {
  bool based = false;  // &H or &O
  // Every part begun has its digits: the number itself (a decimal needs one
  // before or after its point), and an exponent once its letter is written.
  bool complete = false;
  // &H or &O: the whole number, exact up to 2^53 and rounded as it grows
  // beyond; a value past the largest double stays at the largest double.
  double whole = 0;
  // A decimal: its significant digits (none for zero) and the power of ten
  // that scales them. A written exponent is held to a limit far beyond any
  // double's range, so that the sum cannot overflow. A long long holds the
  // sum on every machine (a long has 32 bits on some), for the count of
  // digits after the point is only bounded by the text's length.
  bool negative = false;
  std::string digits;
  long long exponent = 0;
  // Where the scan stopped: the first character that cannot continue the
  // number (after any that the policy skips there).
  std::size_t end = 0;
};

// Defined for the two policies above.
template <class Policy>
Numeral scanNumeral(std::string_view text);

}  // namespace platform
