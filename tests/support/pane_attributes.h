// SPDX-License-Identifier: GPL-3.0-or-later
// The attributes of a tmux pane's cells, read back from the SGR escapes that
// capture-pane -e writes. It writes only what changes from one cell to the
// next, from the end of one row to the start of the next as well.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CellAttributes {
  int fg = -1, bg = -1;  // 0-15 (or 16-255), -1 for the terminal's default
  bool bold = false, blink = false, reverse = false, underline = false;
  friend bool operator==(const CellAttributes&, const CellAttributes&) = default;
};

// Per row of the capture, one entry per character cell.
std::vector<std::vector<CellAttributes>> attributesOf(const std::vector<std::string>& escapedRows);

// "fg 12 bg 4 bold reverse": a cell's attributes for a failing test's message.
std::string describe(const CellAttributes& a);

}  // namespace testing_support
