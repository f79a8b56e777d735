// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's colours under terminals of 256, 8 and console colours,
// read back with the attributes tmux keeps for every cell: no button may take
// the colour of the panel it stands on, whatever the terminal can show.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/term_test_name.h"
#include "harness/pty_line.h"
#include "support/pane_attributes.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::attributesOf;
using testing_support::CellAttributes;
using testing_support::joinRows;
using testing_support::TmuxSession;

// The background a cell shows, 0-15 in ANSI numbering: reverse video shows
// the foreground there; on the Linux console blink brightens the background.
int shownBackground(const CellAttributes& a, bool blinkBrightens) {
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
  testing_support::ProgramInTmux program(line, {.env = {{"TERM", c.term}}});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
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
    const std::vector<CellAttributes> cells = attributesOf(escaped)[size_t(row)];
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
