// SPDX-License-Identifier: GPL-3.0-or-later
// The items of a print statement: texts, and numbers printed in their number form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PrintItem {
  PrintItem(std::string_view t) : text(t) {}
  PrintItem(const char* t) : text(t) {}
  PrintItem(const std::string& t) : text(t) {}
  PrintItem(float number);  // a blank or "-", the number text, one blank
  std::string text;
};

using PrintItems = std::vector<PrintItem>;

}  // namespace platform
