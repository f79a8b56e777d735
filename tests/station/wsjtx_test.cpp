// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's WSJT-X against the program's rig daemon, as a user runs it: on an
// X server of its own, with its own configuration, its UDP Status messages
// read for its dial. It opens with no error dialog, follows the program's
// buttons, and a frequency it sets goes out as the exact block and shows on
// the program's display: with the main window in front, and with the memory
// window in front from before WSJT-X starts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "station/station_fixture.h"
#include "station/wsjtx_station.h"
#include "support/frequency_display.h"
#include "support/set_frequency_block.h"

namespace {

using namespace std::chrono_literals;
using testing_support::SetBlock;
using Bytes = std::vector<std::uint8_t>;

// Several commands one after the other, as the line carries them.
Bytes Blocks(const std::vector<long>& hz) {
  Bytes all;
  for (long h : hz) {
    const Bytes b = SetBlock(h);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

class WsjtxAgainstTheProgram : public testing_support::StationFixture {
 protected:
  WsjtxAgainstTheProgram() : StationFixture("station-wsjtx") {}

  void TearDown() override {
    wsjtx_.reset();
    StationFixture::TearDown();
  }

  // Starts WSJT-X. It has opened the rig once its dial shows the program's
  // frequency; a rig it cannot open shows an error dialog instead. On the
  // way it tests the rig's resolution: 55 Hz up, 51 Hz up, then back, each
  // rounded to 10 Hz by the daemon.
  void startWsjtx(long dialHz) {
    wsjtx_ = std::make_unique<testing_support::Wsjtx>(dir_.path(), *x_, port_, udp_);
    const auto giveUp = std::chrono::steady_clock::now() + 90s;
    while (!udp_.waitForDial(std::uint64_t(dialHz), 200ms) && x_->dialogsShowing().empty() &&
           std::chrono::steady_clock::now() < giveUp) {
    }
    ASSERT_EQ(x_->dialogsShowing(), std::vector<std::string>{}) << lastStatus();
    ASSERT_TRUE(udp_.waitForDial(std::uint64_t(dialHz), 0s)) << lastStatus();
    ASSERT_EQ(line_.read(18, 10s), Blocks({dialHz + 60, dialHz + 50, dialHz}));
  }

  // No dialog shows on its X server (a rig control error is one), over a while.
  void expectNoDialog() {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(x_->dialogsShowing(), std::vector<std::string>{});
      std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(wsjtx_->running());
  }

  std::string lastStatus() {
    if (!udp_.last()) return "no Status from WSJT-X";
    return "WSJT-X's dial " + std::to_string(udp_.last()->dialHz) + " " + udp_.last()->mode;
  }

  void typeFrequency(const std::string& mhz) {
    tmux().sendKeys({"C-d"});
    ASSERT_TRUE(tmux().waitForText(" QSY FREQUENCY "));
    tmux().sendText(mhz);
    tmux().sendKeys({"Enter"});
  }

  testing_support::WsjtxUdp udp_;
  std::unique_ptr<testing_support::Wsjtx> wsjtx_;
};

TEST_F(WsjtxAgainstTheProgram, OpensFollowsTheDialAndTunesTheRadioFromTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(startWsjtx(14250000));
  expectNoDialog();

  tmux().click(8, 46);  // "UP 1 KHz"
  EXPECT_EQ(line_.read(6), SetBlock(14251000));
  EXPECT_TRUE(udp_.waitForDial(14251000, 20s)) << lastStatus();

  typeFrequency("14.074");
  EXPECT_EQ(line_.read(6), SetBlock(14074000));
  EXPECT_TRUE(udp_.waitForDial(14074000, 20s)) << lastStatus();

  // Its FT4 switch moves the dial from the FT8 frequency to FT4's.
  ASSERT_TRUE(udp_.configureMode("FT4"));
  EXPECT_EQ(line_.read(6, 30s), SetBlock(14080000));
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "14.08"));
  EXPECT_TRUE(udp_.waitForStatus(
      [](const testing_support::WsjtxStatus& s) { return s.dialHz == 14080000 && s.mode == "FT4"; },
      20s))
      << lastStatus();
  tmux().click(6, 45);  // "UP 10 Hz", from WSJT-X's frequency
  EXPECT_EQ(line_.read(6), SetBlock(14080010));
  EXPECT_TRUE(udp_.waitForDial(14080010, 20s)) << lastStatus();
  expectNoDialog();
}

TEST_F(WsjtxAgainstTheProgram, OpensAndTunesTheRadioWithTheMemoryWindowInFront) {
  typeFrequency("14.074");
  EXPECT_EQ(line_.read(6), SetBlock(14074000));
  tmux().click(20, 57);  // "Memory Window"
  ASSERT_TRUE(tmux().waitForText("Make New Memory File"));

  ASSERT_NO_FATAL_FAILURE(startWsjtx(14074000));
  expectNoDialog();

  ASSERT_TRUE(udp_.configureMode("FT4"));
  EXPECT_EQ(line_.read(6, 30s), SetBlock(14080000));
  EXPECT_TRUE(udp_.waitForDial(14080000, 20s)) << lastStatus();
  EXPECT_TRUE(tmux().waitForText("Make New Memory File"));  // still in front
  expectNoDialog();

  tmux().click(3, 38);  // "Return to main window"
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "14.08"));
  tmux().click(6, 45);  // "UP 10 Hz"
  EXPECT_EQ(line_.read(6), SetBlock(14080010));
  EXPECT_TRUE(udp_.waitForDial(14080010, 20s)) << lastStatus();
}

}  // namespace
