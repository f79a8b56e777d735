// SPDX-License-Identifier: GPL-3.0-or-later
// What every station-software test starts from: the program with its rig
// daemon on a port of its own, in a real terminal, COM2 on a pty, past its
// two start-up blocks; and an X server of its own for the station program.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "e2e/frequency_display.h"
#include "harness/loopback.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "harness/x_display.h"
#include "support/tmux_session.h"

namespace station {

class StationFixture : public ::testing::Test {
 protected:
  explicit StationFixture(const std::string& label) : dir_(label) {}

  void SetUp() override {
    tmux_ = std::make_unique<testing_support::TmuxSession>(
        std::string(FT757_BINARY) + " --rigctld 127.0.0.1:" + std::to_string(rigPort_),
        std::map<std::string, std::string>{{"COM2", line_.slavePath()}}, dir_.str());
    ASSERT_EQ(line_.read(12).size(), 12u);
    ASSERT_TRUE(testing_support::showsFrequency(*tmux_, "14.25"));
    x_ = std::make_unique<harness::XDisplay>(dir_.path());
  }
  // Once the station program has ended: the program quits as a user quits it.
  void TearDown() override {
    tmux_->sendKeys({"C-q"});
    EXPECT_EQ(tmux_->waitExit(), 0);
  }

  harness::TempDir dir_;
  harness::PtyLine line_;
  int rigPort_ = harness::FreePort();
  std::unique_ptr<testing_support::TmuxSession> tmux_;
  std::unique_ptr<harness::XDisplay> x_;
};

}  // namespace station
