// SPDX-License-Identifier: GPL-3.0-or-later
// The built program in a real terminal, COM2 on a real pseudo-terminal: what the
// display shows, what a mouse click and Ctrl+Q put on the line, and the exit code.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "harness/pty_line.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"

namespace {

using testing_support::displayRow;
using testing_support::showsFrequency;
using Bytes = std::vector<std::uint8_t>;

TEST(MainWindowInTerminal, StartsStepsByMouseAndQuitsWithCtrlQ) {
  harness::PtyLine line;
  testing_support::ProgramInTmux program(line);
  // The start-up's blocks, 14.25 MHz and the dial lock toggle, and the display.
  ASSERT_TRUE(program.started());
  auto& tmux = program.tmux();
  EXPECT_TRUE(tmux.waitForText("UP 10 Hz"));

  // "UP 10 Hz" stands at screen row 6, columns 41 to 54.
  tmux.click(6, 47);
  EXPECT_EQ(line.read(6), (Bytes{0x01, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(showsFrequency(tmux, "14.25001")) << displayRow(tmux);

  tmux.sendKeys({"C-q"});
  EXPECT_EQ(line.read(6), (Bytes{0x01, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(program.waitExit(), 0);
  EXPECT_TRUE(line.readAll().empty());
}

}  // namespace
