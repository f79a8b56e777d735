// SPDX-License-Identifier: GPL-3.0-or-later
// The program with its rig daemon on a free loopback port (and any further
// options), in a real terminal with COM2 on a pty: started and past its two
// start-up blocks before each test, and ended by Ctrl+Q after it, with exit
// code 0.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/loopback.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace testing_support {

class RigctldFixture : public ::testing::Test {
 protected:
  explicit RigctldFixture(const std::string& label, const std::string& options = "")
      : dir_(label), options_(options) {}

  void SetUp() override {
    program_ = std::make_unique<ProgramInTmux>(
        line_,
        ProgramOptions{.arguments = "--rigctld 127.0.0.1:" + std::to_string(port_) + " " + options_,
                       .cwd = dir_.path()});
    ASSERT_TRUE(program_->started());
  }
  void TearDown() override { EXPECT_EQ(program_->quit(), 0); }

  TmuxSession& tmux() { return program_->tmux(); }

  harness::TempDir dir_;
  std::string options_;
  harness::PtyLine line_;
  const int port_ = harness::FreePort();
  std::unique_ptr<ProgramInTmux> program_;
};

}  // namespace testing_support
