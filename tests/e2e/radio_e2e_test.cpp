// SPDX-License-Identifier: GPL-3.0-or-later
// The whole system: ft757 in a real terminal with COM2 on the stand-in radio,
// a few clicks and Ctrl+Q, then the radio's record checked block by block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "support/program_in_tmux.h"
#include "support/stand_in_radio.h"
#include "support/tmux_session.h"

namespace {

using testing_support::ProgramInTmux;
using testing_support::TmuxSession;

TEST(WholeSystem, ClicksAndCtrlQReachTheRadioBlockByBlock) {
  harness::TempDir dir("e2e-radio");
  {
    testing_support::StandInRadio radio(dir.path());
    ASSERT_TRUE(radio.waitForLink());
    ProgramInTmux program(radio, {.cwd = dir.path()});
    ASSERT_TRUE(program.started());
    TmuxSession& tmux = program.tmux();

    tmux.click(22, 46);  // "SPLIT ON/OFF"
    tmux.click(11, 46);  // "UP 1 MHz"
    ASSERT_TRUE(tmux.waitForText("Frequency is  15.25  MHz"));
    ASSERT_EQ(program.quit(), 0);
    ASSERT_EQ(radio.stop(), 0);

    struct Expected {
      const char* bytes;
      const char* command;
    };
    const Expected expected[] = {
        {"00 50 42 01 0A 0D", "set frequency"},    {"00 50 42 01 04 0D", "dial lock toggle"},
        {"00 50 42 01 01 0D", "split toggle"},     {"00 50 52 01 0A 0D", "set frequency"},
        {"00 50 52 01 04 0D", "dial lock toggle"},
    };
    auto blocks = radio.records("block");
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE(blocks[i].dump());
      EXPECT_EQ(blocks[i]["bytes"], expected[i].bytes);
      EXPECT_EQ(blocks[i]["command"], expected[i].command);
      EXPECT_EQ(blocks[i]["fault"], nullptr);
      EXPECT_EQ(blocks[i]["line"], "4800 8N1");
      EXPECT_EQ(blocks[i]["stop_bits"], 1);
      // The block is written whole, and read so.
      EXPECT_LT(blocks[i]["largest_gap_ms"].get<int>(), 10);
    }
    auto exits = radio.records("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]["state"]["vfo_a_hz"], 15250000);
    EXPECT_EQ(exits[0]["state"]["split"], true);
    EXPECT_EQ(exits[0]["state"]["dial_lock"], false);  // toggled twice
    EXPECT_EQ(exits[0]["faults"], 0);
  }
}

// Set up for an interface that needs two stop bits and a pause after each
// byte: the radio hears every block so, and takes them as ever.
TEST(WholeSystem, TheLineSettingsForARealInterfaceReachTheRadio) {
  constexpr int kGapMs = 20;
  harness::TempDir dir("e2e-radio-tuned");
  testing_support::StandInRadio radio(dir.path());
  ASSERT_TRUE(radio.waitForLink());
  ProgramInTmux program(
      radio, {.env = {{"COM2_STOP_BITS", "2"}, {"COM2_BYTE_GAP_MS", std::to_string(kGapMs)}},
              .cwd = dir.path()});
  ASSERT_TRUE(program.started());
  program.tmux().click(11, 46);  // "UP 1 MHz"
  ASSERT_TRUE(program.tmux().waitForText("Frequency is  15.25  MHz"));
  ASSERT_EQ(program.quit(), 0);
  ASSERT_EQ(radio.stop(), 0);

  const char* expected[] = {"00 50 42 01 0A 0D", "00 50 42 01 04 0D", "00 50 52 01 0A 0D",
                            "00 50 52 01 04 0D"};
  auto blocks = radio.records("block");
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(blocks[i].dump());
    EXPECT_EQ(blocks[i]["bytes"], expected[i]);
    EXPECT_EQ(blocks[i]["fault"], nullptr);
    EXPECT_EQ(blocks[i]["line"], "4800 8N2");
    EXPECT_EQ(blocks[i]["stop_bits"], 2);
    // Each byte waits 20 ms after the one before it; the radio, coming late
    // to one of them, may see a shorter wait, but never none at all.
    EXPECT_GE(blocks[i]["largest_gap_ms"].get<int>(), kGapMs / 2);
  }
  EXPECT_EQ(radio.records("exit").at(0)["faults"], 0);
}

}  // namespace
