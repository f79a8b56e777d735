// SPDX-License-Identifier: GPL-3.0-or-later
// What the text screens send to a real terminal, read from the bytes the
// program wrote, every one from the first, through a model of the terminal:
// every row the band scan prints arrives, in a sweep of one frequency too,
// and the signal meter's first pass arrives even when a key was already
// waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scan_questions.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"
#include "support/terminal_model.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using harness::TempDir;
using testing_support::AnswerScanQuestions;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::showsFrequency;
using testing_support::TerminalModel;
using testing_support::TmuxSession;

constexpr int kScanRow = 9;  // screen row 10, 0-based
constexpr const char* kScanning = "                        Scanning Frequency>>>>>";
constexpr const char* kSpaceBarRow =
    "                Press SPACE BAR To return to the Main menu.         ";

// The program on a pseudo-terminal line, in tmux, every byte of its output
// kept.
class ScreenFrames : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program_.started()); }
  TmuxSession& tmux() { return program_.tmux(); }

  // Feeds the terminal model what the program has written so far, until
  // `done` holds for it or the time is up.
  bool waitForOutput(const std::function<bool(const TerminalModel&)>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const std::string all = program_.output();
      if (all.size() > fed_) {
        model_.feed(std::string_view(all).substr(fed_));
        fed_ = all.size();
      }
      if (done(model_)) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string history(int row) const { return joinRows(model_.history(row)); }

  TempDir dir_{"e2e-frames"};
  PtyLine line_;
  ProgramInTmux program_{line_,
                         {.env = {{"GAMEPORT", (dir_ / "no-stick").string()}}, .keepOutput = true}};
  TerminalModel model_;
  std::size_t fed_ = 0;
};

TEST_F(ScreenFrames, ASweepOfOneFrequencyShowsItsRows) {
  ASSERT_NO_FATAL_FAILURE(AnswerScanQuestions(tmux(), "7", "7", ".01"));
  // Every sweep is the one block of 7 MHz, on a screen cleared before it.
  const std::vector<std::uint8_t> seven = {0x00, 0x00, 0x70, 0x00, 0x0A, 0x0D};
  for (int k = 0; k < 5; ++k) ASSERT_EQ(line_.read(6), seven) << "block " << k;

  EXPECT_TRUE(waitForOutput([](const TerminalModel& m) {
    return m.everShowed(kScanRow, std::string(kScanning) + " 7 ") &&
           m.everShowed(kScanRow + 2, kSpaceBarRow);
  })) << history(kScanRow);
  // And they are what stands on the screen between the blocks.
  EXPECT_TRUE(tmux().waitForText(std::string(kScanning) + " 7 ")) << joinRows(tmux().screen());
}

TEST_F(ScreenFrames, EveryFrequencyOfASweepReachesTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(AnswerScanQuestions(tmux(), "14", "14.1", ".01"));
  // 14 to 14.09: the running sum passes 14.1 before it is sent.
  const std::vector<std::string> rows = {
      "                        Scanning Frequency>>>>> 14 ",
      "                        Scanning Frequency>>>>> 14.01 ",
      "                        Scanning Frequency>>>>> 14.02 ",
      "                        Scanning Frequency>>>>> 14.03 ",
      "                        Scanning Frequency>>>>> 14.04 ",
      "                        Scanning Frequency>>>>> 14.05 ",
      "                        Scanning Frequency>>>>> 14.06 ",
      "                        Scanning Frequency>>>>> 14.07 ",
      "                        Scanning Frequency>>>>> 14.08 ",
      "                        Scanning Frequency>>>>> 14.09 ",
  };
  // The rows one whole sweep showed: from a row of 14 up to the next one.
  auto oneSweep = [&](const TerminalModel& m) {
    std::vector<std::string> shown;
    bool started = false;
    for (const std::string& text : m.history(kScanRow)) {
      const bool first = text.starts_with(rows[0]);
      if (first && started) return shown;
      started = started || first;
      if (!started) continue;
      for (const std::string& row : rows)
        if (text.starts_with(row) && (shown.empty() || shown.back() != row)) shown.push_back(row);
    }
    return std::vector<std::string>{};
  };
  ASSERT_TRUE(waitForOutput([&](const TerminalModel& m) { return !oneSweep(m).empty(); }))
      << history(kScanRow);
  EXPECT_EQ(oneSweep(model_), rows) << history(kScanRow);
}

TEST_F(ScreenFrames, TheMetersFirstPassShowsWhenAKeyWasAlreadyWaiting) {
  // A click on "Change To QUORVEX S. Meter Window" and a Tab in the same burst:
  // the Tab ends the meter after its first pass, which must have been seen.
  const std::string pos = "55;15";
  tmux().sendBytes("\x1b[<0;" + pos + "M" + "\x1b[<0;" + pos + "m" + "\t");
  EXPECT_TRUE(waitForOutput([](const TerminalModel& m) {
    return m.everShowed(3, "                              FT757 SIGNAL METER            ") &&
           m.everShowed(18, "                          Press any key for main window!     ");
  })) << history(3);
  EXPECT_TRUE(showsFrequency(tmux(), "14.25")) << joinRows(tmux().screen());
}

}  // namespace
