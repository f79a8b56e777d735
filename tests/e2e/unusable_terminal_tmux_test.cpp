// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal that cannot place the cursor (or that no description names) is
// refused before anything is sent to it or to the radio, with one line on it
// saying why, and exit code 1, as for no terminal at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/term_test_name.h"
#include "harness/pty_line.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::joinRows;

class UnusableTerminal : public testing::TestWithParam<const char*> {};

TEST_P(UnusableTerminal, IsRefusedBeforeAnythingIsSent) {
  const std::string term = GetParam();
  PtyLine line;
  testing_support::ProgramInTmux program(line, {.env = {{"TERM", term}}});
  EXPECT_EQ(program.waitExit(), 1);
  const std::vector<std::string> rows = program.tmux().screen();
  std::vector<std::string> expected(25, std::string(80, ' '));
  expected[0] = "ft757: this terminal (TERM=" + term + ") cannot show the screen";
  expected[0].resize(80, ' ');
  EXPECT_EQ(rows, expected) << joinRows(rows);
  EXPECT_TRUE(line.readAll().empty()) << "nothing may go to the radio";
}

// TERM present but empty names no terminal, as when it is unset.
INSTANTIATE_TEST_SUITE_P(Terminals, UnusableTerminal,
                         testing::Values("dumb", "ft757-no-such-terminal", ""),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return *info.param ? testing_support::TermTestName(info.param)
                                              : std::string("empty");
                         });

}  // namespace
