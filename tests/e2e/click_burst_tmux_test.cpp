// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks that arrive faster than the program handles them: every press of
// "UP 10 Hz" sends its block, whatever the terminal type and report encoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::displayRow;
using testing_support::showsFrequency;
using testing_support::TmuxSession;

constexpr int kClicks = 50;

// "UP 10 Hz" stands at screen row 6, columns 41 to 54; reports count from 1.
const std::string kSgrPress = "\x1b[<0;48;7M";
const std::string kSgrRelease = "\x1b[<0;48;7m";
const std::string kX10Press = std::string("\x1b[M") + char(32 + 0) + char(33 + 47) + char(33 + 6);
const std::string kX10Release = std::string("\x1b[M") + char(32 + 3) + char(33 + 47) + char(33 + 6);

// 14.25 MHz stepped up by the single-precision 10 Hz step, once per click, as
// its number text (seven significant digits, no trailing zeros).
std::string frequencyAfterClicks() {
  float f = 14.25f;
  for (int i = 0; i < kClicks; ++i) f += 0.00001f;
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", double(f));
  return text;
}

struct Burst {
  const char* name;
  const char* term;
  bool x10;
};

void PrintTo(const Burst& b, std::ostream* os) {
  *os << b.name;
}

class ClickBurst : public testing::TestWithParam<Burst> {};

TEST_P(ClickBurst, EveryPressSendsItsBlock) {
  const Burst& b = GetParam();
  PtyLine line;
  testing_support::ProgramInTmux program(line, {.env = {{"TERM", b.term}}});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();

  std::string burst;
  for (int i = 0; i < kClicks; ++i)
    burst += b.x10 ? kX10Press + kX10Release : kSgrPress + kSgrRelease;
  tmux.sendBytes(burst);  // one write, as a terminal sends reports it has gathered

  std::vector<std::uint8_t> blocks = line.read(6 * kClicks);
  ASSERT_EQ(blocks.size(), 6u * kClicks);
  for (int i = 0; i < kClicks; ++i) {
    EXPECT_EQ(blocks[6 * i + 4], 0x0A) << "block " << i << " is no set-frequency command";
    EXPECT_EQ(blocks[6 * i + 5], 0x0D) << "block " << i;
  }
  EXPECT_TRUE(showsFrequency(tmux, frequencyAfterClicks())) << displayRow(tmux);
  EXPECT_TRUE(line.readAll().empty()) << "more blocks than presses";
}

INSTANTIATE_TEST_SUITE_P(Terminals, ClickBurst,
                         testing::Values(Burst{"XtermSgr", "xterm-256color", false},
                                         Burst{"ScreenSgr", "screen", false},
                                         Burst{"ScreenX10", "screen", true}),
                         [](const testing::TestParamInfo<Burst>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
