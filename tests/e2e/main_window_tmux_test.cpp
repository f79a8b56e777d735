// SPDX-License-Identifier: GPL-3.0-or-later
// The built program in a real terminal, COM2 on a real pseudo-terminal: what the
// display shows, what a mouse click and Ctrl+Q put on the line, and the exit code.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "e2e/frequency_display.h"
#include "harness/pty_line.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::displayRow;
using testing_support::showsFrequency;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

TEST(MainWindowInTerminal, StartsStepsByMouseAndQuitsWithCtrlQ) {
  PtyLine line;
  TmuxSession tmux(FT757_BINARY, {{"COM2", line.slavePath()}});

  EXPECT_EQ(line.read(12), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D,  //
                                  0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  ASSERT_TRUE(showsFrequency(tmux, "14.25")) << displayRow(tmux);
  EXPECT_TRUE(tmux.waitForText("UP 10 Hz"));

  // "UP 10 Hz" stands at screen row 6, columns 41 to 54.
  tmux.click(6, 47);
  EXPECT_EQ(line.read(6), (Bytes{0x01, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(showsFrequency(tmux, "14.25001")) << displayRow(tmux);

  tmux.sendKeys({"C-q"});
  EXPECT_EQ(line.read(6), (Bytes{0x01, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(tmux.waitExit(), 0);
  EXPECT_TRUE(line.readAll().empty());
}

}  // namespace
