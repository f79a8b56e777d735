// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan in a real terminal, COM2 on a real pseudo-terminal: the three
// questions typed, the sweep on the line at the line's pace, the space bar,
// "S", and the main window's frequency sent again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/scan_questions.h"
#include "harness/pty_line.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::AnswerScanQuestions;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::showsFrequency;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

Bytes setFrequency(std::uint8_t p2, std::uint8_t p1) {
  return {0x00, 0x00, p2, p1, 0x0A, 0x0D};
}

TEST(BandScanInTerminal, SweepsUntilPausedAndLeftThenTheMainWindowRetunes) {
  PtyLine line;
  ProgramInTmux program(line);
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();

  ASSERT_NO_FATAL_FAILURE(AnswerScanQuestions(tmux, "7", "7.3", ".1"));

  // 7, 7.1, 7.2, 7.3, then from 7 again.
  Bytes sweep;
  for (std::uint8_t tenths : {0x70, 0x71, 0x72, 0x73, 0x70, 0x71}) {
    const Bytes b = setFrequency(tenths, 0x00);
    sweep.insert(sweep.end(), b.begin(), b.end());
  }
  EXPECT_EQ(line.read(sweep.size()), sweep);
  ASSERT_TRUE(tmux.waitForText("                        Scanning Frequency>>>>> 7."))
      << joinRows(tmux.screen());
  EXPECT_TRUE(tmux.waitForText("                Press SPACE BAR To return to the Main menu."));

  tmux.sendText(" ");
  // The pause shows only in the window's title: the screen keeps its rows.
  // Once it is there the blocks sent before it are all on the line.
  ASSERT_TRUE(tmux.waitForTitle("Band Scan, paused")) << tmux.title();
  const Bytes untilPaused = line.readAll();
  EXPECT_EQ(untilPaused.size() % 6, 0u);
  EXPECT_TRUE(line.readAll().empty()) << "a paused scan sends nothing";

  tmux.sendText("S");
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(showsFrequency(tmux, "14.25")) << joinRows(tmux.screen());

  tmux.sendKeys({"C-q"});
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(program.waitExit(), 0);
}

// A lower frequency above the upper one sounds the 100 Hz tone for 8 clock
// ticks (about 0.44 s), which holds the screen, and then asks again from the
// lower frequency. Measured from the Enter to the question asked again, with
// a margin for a loaded machine.
TEST(BandScanInTerminal, ALowerAboveTheUpperHoldsItsToneThenAsksAgain) {
  const std::string lower = " Please Enter the LOWER Frequency to Start the scan from! ? ";
  const std::string upper = " Please Enter the UPPER Frequency to End the scan from! ? ";
  PtyLine line;
  ProgramInTmux program(line);
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  tmux.click(18, 55);  // "Band Scan Window"
  ASSERT_TRUE(tmux.waitForText(lower));
  tmux.sendText("14.1");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText(upper));
  tmux.sendText("14");
  const auto entered = std::chrono::steady_clock::now();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>& rows) {
    const std::string all = joinRows(rows);
    return all.find(lower) != std::string::npos && all.find(upper) == std::string::npos;
  })) << joinRows(tmux.screen());
  const auto held = std::chrono::steady_clock::now() - entered;
  EXPECT_GE(held, std::chrono::milliseconds(400));
  EXPECT_LE(held, std::chrono::seconds(4));
  EXPECT_TRUE(line.readAll(std::chrono::milliseconds(100)).empty());
}

}  // namespace

// A terminal made too small while the sweep runs: the notice stands in for
// the screen, and with it for the space bar, so the sweep holds and nothing
// goes to the radio until the screen is back; then it runs on and the space
// bar and "S" work as ever.
TEST(BandScanInTerminal, HoldsWhileTheTerminalIsTooSmall) {
  PtyLine line;
  ProgramInTmux program(line);
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  ASSERT_NO_FATAL_FAILURE(AnswerScanQuestions(tmux, "7", "7.3", ".1"));
  ASSERT_EQ(line.read(60).size(), 60u);

  program.resize(60, 20);
  ASSERT_TRUE(tmux.waitForText("The terminal is 60 x 20; ft757 needs 80 x 25: please enlarge"))
      << joinRows(tmux.screen());
  // The blocks on their way when the notice came (one, or two if the sweep
  // stepped again before the program saw the resize) may still arrive, all
  // within 2 s however slowly the program runs (under an emulator a block can
  // take more than 300 ms); then nothing, though a running sweep sends some
  // 80 blocks a second.
  (void)line.read(12, std::chrono::seconds(2));
  EXPECT_TRUE(line.read(6, std::chrono::seconds(2)).empty()) << "swept while the notice showed";
  tmux.sendText(" ");  // typed at the notice: dropped, as every key there
  EXPECT_TRUE(line.read(6, std::chrono::milliseconds(500)).empty());

  program.resize(80, 25);
  EXPECT_EQ(line.read(60).size(), 60u) << "the sweep runs on once the screen is back";
  ASSERT_TRUE(tmux.waitForText("                        Scanning Frequency>>>>> 7."))
      << joinRows(tmux.screen());
  tmux.sendText(" ");
  ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>&) {
    return line.read(256, std::chrono::milliseconds(300)).empty();
  })) << "the space bar pauses";
  tmux.sendText("S");
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(showsFrequency(tmux, "14.25")) << joinRows(tmux.screen());
}
