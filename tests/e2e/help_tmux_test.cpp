// SPDX-License-Identifier: GPL-3.0-or-later
// The help topics in a real terminal: the "Help" menu and the "About" title
// opened with the mouse, the panel's rows as the terminal shows them, and
// "CLOSE HELP" giving back the main panel with its frequency display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "help/expected_panels.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

// Rows 1 to 15 of the panel's interior: screen rows 4 to 18, columns 2 to 40.
std::vector<std::string> topicRows(const std::vector<std::string>& cells) {
  std::vector<std::string> rows;
  for (int r = 4; r <= 18; ++r) rows.push_back(cells[size_t(r)].substr(2, 39));
  return rows;
}

bool showsPanel(TmuxSession& tmux, const char* panel) {
  return tmux.waitFor([&](const std::vector<std::string>&) {
    return topicRows(tmux.cells()) == testing_support::Framed(panel);
  });
}

TEST(HelpInTerminal, TopicsFromTheMenuBarThenCloseHelp) {
  PtyLine line;
  testing_support::ProgramInTmux program(line);
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();

  // Menu bar, row 1: " File  Quit  Help  About" from column 1.
  tmux.click(1, 15);
  ASSERT_TRUE(tmux.waitForText("Toggle Switches")) << testing_support::joinRows(tmux.screen());
  int itemRow = -1, itemCol = -1;
  std::vector<std::string> rows = tmux.cells();
  for (int r = 2; r < 25 && itemRow < 0; ++r) {
    size_t at = rows[size_t(r)].find("General");
    if (at != std::string::npos) itemRow = r, itemCol = int(at) + 2;
  }
  ASSERT_GE(itemRow, 0) << testing_support::joinRows(rows);
  tmux.click(itemRow, itemCol);
  EXPECT_TRUE(showsPanel(tmux, testing_support::kGeneral))
      << testing_support::joinRows(tmux.cells());

  tmux.click(1, 21);
  std::vector<std::string> about = testing_support::Framed(testing_support::kAbout);
  about[6] = " suitable converter/interface.C.A.T.   ";  // row 7 keeps what "General" left
  EXPECT_TRUE(tmux.waitFor([&](const std::vector<std::string>&) {
    return topicRows(tmux.cells()) == about;
  })) << testing_support::joinRows(tmux.cells());

  // "CLOSE HELP" shows at row 21 from column 35.
  tmux.click(21, 37);
  EXPECT_TRUE(testing_support::showsFrequency(tmux, "14.25"))
      << testing_support::joinRows(tmux.screen());
  EXPECT_TRUE(tmux.waitForText("UP 10 Hz"));
  EXPECT_TRUE(line.readAll(std::chrono::milliseconds(100)).empty());

  tmux.sendKeys({"C-q"});
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(program.waitExit(), 0);
}

}  // namespace
