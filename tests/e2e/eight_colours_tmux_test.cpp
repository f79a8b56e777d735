// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's colours under terminals of 256, 8 and console colours,
// read back with the attributes tmux keeps for every cell: no button may take
// the colour of the panel it stands on, whatever the terminal can show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "frequency_display.h"
#include "pty_line.h"
#include "term_test_name.h"
#include "tmux_session.h"

namespace {

using testing_support::joinRows;
using testing_support::PtyLine;
using testing_support::showsFrequency;
using testing_support::TmuxSession;

// A cell's attributes as capture-pane -e writes them.
struct Attributes {
  int fg = -1, bg = -1;  // 0-15, -1 for the terminal's default
  bool bold = false, blink = false, reverse = false;
};

// The attributes of every cell of a row written with SGR escapes.
std::vector<Attributes> cellsOf(const std::string& row) {
  std::vector<Attributes> cells;
  Attributes now;
  for (std::size_t i = 0; i < row.size();) {
    if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
      const std::size_t end = row.find('m', i);
      std::vector<int> codes;
      std::string number;
      for (char c : row.substr(i + 2, end - i - 2) + ";") {
        if (c == ';') {
          codes.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
          number.clear();
        } else {
          number += c;
        }
      }
      for (std::size_t k = 0; k < codes.size(); ++k) {
        const int c = codes[k];
        if (c == 0) now = Attributes{};
        if (c == 1) now.bold = true;
        if (c == 22) now.bold = false;
        if (c == 5) now.blink = true;
        if (c == 25) now.blink = false;
        if (c == 7) now.reverse = true;
        if (c == 27) now.reverse = false;
        if (c >= 30 && c <= 37) now.fg = c - 30;
        if (c == 39) now.fg = -1;
        if (c >= 40 && c <= 47) now.bg = c - 40;
        if (c == 49) now.bg = -1;
        if (c >= 90 && c <= 97) now.fg = c - 90 + 8;
        if (c >= 100 && c <= 107) now.bg = c - 100 + 8;
        if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
          (c == 38 ? now.fg : now.bg) = codes[k + 2];
          k += 2;
        }
      }
      i = end + 1;
      continue;
    }
    const auto b = static_cast<unsigned char>(row[i]);
    i += b < 0xc0 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    cells.push_back(now);
  }
  return cells;
}

// The background a cell shows, 0-15 in ANSI numbering: reverse video shows
// the foreground there; on the Linux console blink brightens the background.
int shownBackground(const Attributes& a, bool blinkBrightens) {
  int bg = a.reverse ? a.fg : a.bg;
  if (bg < 0) bg = a.reverse ? 7 : 0;
  if (blinkBrightens && a.blink && bg < 8) bg += 8;
  return bg;
}

struct Case {
  const char* term;
  int buttonBack;  // as shown, ANSI numbering: 4 blue, 12 light blue, 7 light grey
  int panelBack;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "TERM=" << c.term;
}

class EightColours : public testing::TestWithParam<Case> {};

TEST_P(EightColours, LightBlueButtonsStandOutFromTheBluePanel) {
  const Case& c = GetParam();
  PtyLine line;
  TmuxSession tmux(FT757_BINARY, {{"COM2", line.slavePath()}, {"TERM", c.term}});
  ASSERT_EQ(line.read(12).size(), 12u);
  ASSERT_TRUE(showsFrequency(tmux, "14.25")) << joinRows(tmux.screen());
  const std::vector<std::string> rows = tmux.cells();
  const std::vector<std::string> escaped = tmux.screenWithEscapes();
  const bool console = std::string(c.term) == "linux";

  struct Button {
    const char* caption;
    int panelColumn;  // a cell of the panel beside the button
  };
  for (const Button& b : {Button{"ENTER FREQUENCY VIA KEYBOARD", 40}, Button{"SWAP  VFO's", 22}}) {
    int row = 0;
    while (row < 25 && rows[row].find(b.caption) == std::string::npos) ++row;
    ASSERT_LT(row, 25) << b.caption << "\n" << joinRows(rows);
    const std::size_t col = rows[row].find(b.caption);
    const std::vector<Attributes> cells = cellsOf(escaped[row]);
    ASSERT_GT(cells.size(), col) << escaped[row];
    EXPECT_EQ(shownBackground(cells[col], console), c.buttonBack) << c.term << ": " << b.caption;
    EXPECT_EQ(shownBackground(cells[b.panelColumn], console), c.panelBack)
        << c.term << ": beside " << b.caption;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, EightColours,
                         testing::Values(Case{"xterm-256color", 12, 4}, Case{"xterm", 7, 4},
                                         Case{"screen", 7, 4}, Case{"linux", 12, 4}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return testing_support::TermTestName(info.param.term);
                         });

}  // namespace
