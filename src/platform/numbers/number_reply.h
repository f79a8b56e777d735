// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a typed reply is a number, and which: the strict check behind
// asking for a number, where anything but one number is answered with
// "Redo from start" (unlike the leading-number conversion, which never fails).
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Blanks at both ends are dropped. An empty reply is 0; one decimal number
// (optional sign, digits with an optional point, optional E or D exponent) or
// one &H (hex) or &O (octal) number is its value, rounded to a single. Anything
// else, and a value too large for a single, gives nullopt.
std::optional<float> numberReply(std::string_view reply);

}  // namespace platform
