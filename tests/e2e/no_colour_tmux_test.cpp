// SPDX-License-Identifier: GPL-3.0-or-later
// NO_COLOR asks for a screen without colour only when it is present and not
// an empty string: set to nothing it changes nothing, as when it is unset.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "support/pane_attributes.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::attributesOf;
using testing_support::CellAttributes;
using testing_support::describe;
using testing_support::joinRows;
using testing_support::TmuxSession;

struct Case {
  const char* name;
  std::optional<std::string> noColour;  // nothing: unset
  bool colours;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class NoColour : public testing::TestWithParam<Case> {};

TEST_P(NoColour, RefusesColourOnlyWhenSetToSomething) {
  const Case& c = GetParam();
  PtyLine line;
  std::map<std::string, std::string> env = {{"TERM", "xterm-256color"}};
  if (c.noColour) env["NO_COLOR"] = *c.noColour;
  // Unset unless the case sets it, whatever the environment of the test run.
  testing_support::ProgramInTmux program(
      line, {.env = env, .before = c.noColour ? "" : "unset NO_COLOR"});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  const std::vector<std::string> rows = tmux.cells();
  const std::vector<std::vector<CellAttributes>> cells = attributesOf(tmux.screenWithEscapes());

  // A button and the blue panel beside it.
  const std::string caption = "ENTER FREQUENCY VIA KEYBOARD";
  std::size_t row = 0;
  while (row < rows.size() && rows[row].find(caption) == std::string::npos) ++row;
  ASSERT_LT(row, rows.size()) << joinRows(rows);
  const std::size_t col = rows[row].find(caption);
  ASSERT_GT(cells[row].size(), col);
  if (c.colours) {
    EXPECT_EQ(cells[row][col].bg, 12) << describe(cells[row][col]);  // light blue
    EXPECT_EQ(cells[row][40].bg, 4) << describe(cells[row][40]);     // blue
    return;
  }
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (std::size_t k = 0; k < cells[r].size(); ++k) {
      ASSERT_EQ(cells[r][k].fg, -1)
          << "row " << r << " column " << k << ": " << describe(cells[r][k]);
      ASSERT_EQ(cells[r][k].bg, -1)
          << "row " << r << " column " << k << ": " << describe(cells[r][k]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variable, NoColour,
                         testing::Values(Case{"Unset", std::nullopt, true}, Case{"Empty", "", true},
                                         Case{"One", "1", false}, Case{"Blank", " ", false}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
