// SPDX-License-Identifier: GPL-3.0-or-later
// The text form of a single-precision number, as print statements write it.
#pragma once

#include <string>

namespace platform {

// Sign position (a blank, or "-"), then at most seven significant digits in the
// plain form (14.25, .5, 1000) or the exponent form (1.234568E+07, 1E-08).
std::string numberText(float value);

// The same without the sign position.
std::string numberDigits(float value);

}  // namespace platform
