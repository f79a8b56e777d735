// SPDX-License-Identifier: GPL-3.0-or-later
// The attributes of a tmux pane's cells, read back from the SGR escapes that
// capture-pane -e writes for a row.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CellAttributes {
  int fg = -1, bg = -1;  // 0-15 (or 16-255), -1 for the terminal's default
  bool bold = false, blink = false, reverse = false, underline = false;
  friend bool operator==(const CellAttributes&, const CellAttributes&) = default;
};

// One entry per character cell of the row.
std::vector<CellAttributes> attributesOf(const std::string& escapedRow);

// "fg 12 bg 4 bold reverse": a cell's attributes for a failing test's message.
std::string describe(const CellAttributes& a);

}  // namespace testing_support
