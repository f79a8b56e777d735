// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pane_attributes.h"

#include <cstdlib>

namespace testing_support {

namespace {

// The cells of one row, from the attributes the row before left.
std::vector<CellAttributes> cellsOf(const std::string& row, CellAttributes& now) {
  std::vector<CellAttributes> cells;
  for (std::size_t i = 0; i < row.size();) {
    if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
      const std::size_t end = row.find('m', i);
      std::vector<int> codes;
      std::string number;
      // The added ";" closes the last number, so ESC[1;31m gives the codes 1 and 31, and a bare
      // ESC[m gives a single 0, the reset.
      for (char c : row.substr(i + 2, end - i - 2) + ";") {
        if (c == ';') {
          codes.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
          number.clear();
        } else {
          number += c;
        }
      }
      // Codes take effect from left to right, so in 0;1 the reset comes first and bold stays on.
      for (std::size_t k = 0; k < codes.size(); ++k) {
        const int c = codes[k];
        if (c == 0) now = CellAttributes{};
        if (c == 1) now.bold = true;
        if (c == 22) now.bold = false;
        if (c == 4) now.underline = true;
        if (c == 24) now.underline = false;
        if (c == 5) now.blink = true;
        if (c == 25) now.blink = false;
        if (c == 7) now.reverse = true;
        if (c == 27) now.reverse = false;
        if (c >= 30 && c <= 37) now.fg = c - 30;
        if (c == 39) now.fg = -1;
        if (c >= 40 && c <= 47) now.bg = c - 40;
        if (c == 49) now.bg = -1;
        // The bright colours follow the eight plain ones: 94 becomes 94 - 90 + 8 = 12.
        if (c >= 90 && c <= 97) now.fg = c - 90 + 8;
        if (c >= 100 && c <= 107) now.bg = c - 100 + 8;
        // A palette colour takes three codes, 38;5;N or 48;5;N. The two after the first are
        // skipped, or the 5 would turn blink on and an N of 4 underline.
        if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
          (c == 38 ? now.fg : now.bg) = codes[k + 2];
          k += 2;
        }
      }
      i = end + 1;
      continue;
    }
    const auto b = static_cast<unsigned char>(row[i]);
    // The lead byte of a UTF-8 character tells its length: 0xE2 lies below 0xF0, so three bytes
    // are passed for one cell.
    i += b < 0xc0 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    cells.push_back(now);
  }
  return cells;
}

}  // namespace

std::vector<std::vector<CellAttributes>> attributesOf(const std::vector<std::string>& rows) {
  std::vector<std::vector<CellAttributes>> grid;
  // One state serves the whole capture, since a row may begin with attributes that an earlier row
  // set.
  CellAttributes now;
  for (const std::string& row : rows) grid.push_back(cellsOf(row, now));
  return grid;
}

std::string describe(const CellAttributes& a) {
  std::string s = "fg " + std::to_string(a.fg) + " bg " + std::to_string(a.bg);
  if (a.bold) s += " bold";
  if (a.blink) s += " blink";
  if (a.reverse) s += " reverse";
  if (a.underline) s += " underline";
  return s;
}

}  // namespace testing_support
