// SPDX-License-Identifier: GPL-3.0-or-later
// The program with its rig daemon on a free loopback port (and any further
// options), in a real terminal with COM2 on a pty: started and past its two
// start-up blocks before each test, and ended by Ctrl+Q after it, with exit
// code 0.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "e2e/frequency_display.h"
#include "harness/loopback.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/tmux_session.h"

namespace testing_support {

class RigctldFixture : public ::testing::Test {
 protected:
  explicit RigctldFixture(const std::string& label, const std::string& options = "")
      : dir_(label), options_(options) {}

  void SetUp() override {
    tmux_ = std::make_unique<TmuxSession>(
        std::string(FT757_BINARY) + " --rigctld 127.0.0.1:" + std::to_string(port_) + " " +
            options_,
        std::map<std::string, std::string>{{"COM2", line_.slavePath()}}, dir_.str());
    ASSERT_EQ(line_.read(12).size(), 12u);
    ASSERT_TRUE(showsFrequency(*tmux_, "14.25"));
  }
  void TearDown() override {
    tmux_->sendKeys({"C-q"});
    EXPECT_EQ(tmux_->waitExit(), 0);
  }

  harness::TempDir dir_;
  std::string options_;
  harness::PtyLine line_;
  const int port_ = harness::FreePort();
  std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace testing_support
