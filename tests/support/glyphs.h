// SPDX-License-Identifier: GPL-3.0-or-later
// Screen text folded to one ASCII character per cell, for comparing rows.
#pragma once

#include <string>

namespace testing_support {

// Box drawing as '-', '|' and '+'; anything else outside ASCII as '?'.
char asciiGlyph(char32_t ch);

// A UTF-8 row of the terminal, one folded character per cell.
std::string foldUtf8(const std::string& utf8);

}  // namespace testing_support
