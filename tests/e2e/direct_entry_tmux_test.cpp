// SPDX-License-Identifier: GPL-3.0-or-later
// Direct entry in a real terminal: Ctrl+D, a typed frequency, Enter; then the
// line, the display and "QSY.DAT" in the program's current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "harness/pty_line.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using harness::PtyLine;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

TEST(DirectEntryInTerminal, CtrlDTypedFrequencyGoesThroughTheFileToTheRadio) {
  PtyLine line;
  testing_support::ProgramInTmux program(line);
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  const fs::path& dir = program.dir();

  tmux.sendKeys({"C-d"});
  // Typing waits for the box, or the digits could reach the main window instead.
  ASSERT_TRUE(tmux.waitForText(" QSY FREQUENCY "));
  tmux.sendText("7.05");
  tmux.sendKeys({"Enter"});
  // The first four bytes are the frequency in units of 10 Hz, two decimal digits a byte, lowest
  // pair first: 7.05 MHz is 00705000, so 00 50 70 00.
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}));
  EXPECT_TRUE(testing_support::showsFrequency(tmux, "7.05"))
      << testing_support::joinRows(tmux.screen());
  EXPECT_FALSE(tmux.waitForText(" QSY FREQUENCY ", std::chrono::milliseconds(0)));

  // Read before Ctrl+Q, so the text must be in the file while the program still runs.
  std::ifstream in(dir / "QSY.DAT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "7.05\r\n");

  tmux.sendKeys({"C-q"});
  // The same frequency bytes again, now with 0x04 fifth; any stray byte sent since the entry would
  // shift this read.
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x04, 0x0D}));
  EXPECT_EQ(program.waitExit(), 0);
}

}  // namespace
