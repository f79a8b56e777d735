// SPDX-License-Identifier: GPL-3.0-or-later
// Texts are kept as UTF-8 in the layouts and as code points on the screen.
#pragma once

#include <string>

namespace forms {

std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);

}  // namespace forms
