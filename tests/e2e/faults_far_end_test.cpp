// SPDX-License-Identifier: GPL-3.0-or-later
// COM2 in rfc2217: form on far ends that misbehave, under the whole program
// in a real terminal: one that never agrees to the line ends the program at
// its start within the 2 s a connect may take; one that resets a session and
// then refuses fails the commands after it, each with its message in a box,
// until the exit's toggle ends the program. Each end with its message, exit
// code 255, the terminal as the shell had it, and no file touched.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/faults_support.h"
#include "support/program_in_tmux.h"
#include "support/scripted_far_end.h"

namespace {

using harness::TempDir;
using testing_support::Com2;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::ScriptedFarEnd;
using Clock = std::chrono::steady_clock;

// A session's files, there before it starts.
void PutFiles(const TempDir& dir) {
  std::ofstream(dir / "QSY.DAT", std::ios::binary) << "7.05\r\n";
  std::ofstream(dir / "BANK1", std::ios::binary) << "14.2505\r\n7.05\r\n";
}

class FarEndFault : public testing::Test {
 protected:
  void start(ScriptedFarEnd::Script script) {
    PutFiles(dir_);
    before_ = testing_support::Picture(dir_.path());
    far_ = std::make_unique<ScriptedFarEnd>(script);
    program_ = std::make_unique<ProgramInTmux>(Com2::Named(far_->endpoint()),
                                               testing_support::ProgramOptions{.cwd = dir_.path()});
  }
  void expectEnd(const std::string& message) {
    EXPECT_EQ(program_->waitExit(), 255) << joinRows(program_->tmux().screen());
    EXPECT_TRUE(program_->tmux().waitForText(message)) << joinRows(program_->tmux().screen());
    EXPECT_TRUE(program_->leftTheTerminalAsItWas());
    EXPECT_EQ(testing_support::Picture(dir_.path()), before_);
  }

  TempDir dir_{"faults-far-end"};
  decltype(testing_support::Picture(std::filesystem::path())) before_;
  std::unique_ptr<ScriptedFarEnd> far_;
  std::unique_ptr<ProgramInTmux> program_;
};

class FarEndThatNeverAgrees : public FarEndFault,
                              public testing::WithParamInterface<testing_support::FarEndRefusal> {};

TEST_P(FarEndThatNeverAgrees, EndsTheProgramAtItsStartWithinTheConnectLimit) {
  start(GetParam().script);
  expectEnd("Device unavailable");
  const auto ended = Clock::now();
  ASSERT_TRUE(far_->acceptedAt().has_value()) << "the program never connected";
  // The 2 s of the connect, and a wide margin for the terminal's news of the
  // end on a loaded machine.
  EXPECT_LT(ended - *far_->acceptedAt(), std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Scripts, FarEndThatNeverAgrees,
                         testing::ValuesIn(testing_support::kFarEndRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The next command after the reset finds its reconnect refused: its message
// shows, the press is given up, and the session goes on; the one after
// finds no one to connect to. The exit's toggle, which cannot go either,
// ends the program.
TEST_F(FarEndFault, AResetSessionFailsTheNextCommandsAndTheExitEndsTheProgram) {
  start(ScriptedFarEnd::Script::ResetAfterSession);
  ASSERT_TRUE(program_->started());
  auto& tmux = program_->tmux();
  ASSERT_TRUE(far_->sessionUp());
  far_->reset();
  for (const char* message : {"Device I/O error", "Device unavailable"}) {
    testing_support::Click(tmux, testing_support::kUp10Hz);
    ASSERT_TRUE(tmux.waitForText(std::string(message) + " (COM2 is " + far_->endpoint() + ")"))
        << joinRows(tmux.screen());
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
      return joinRows(rows).find("(COM2 is") == std::string::npos;
    })) << joinRows(tmux.screen());
    EXPECT_TRUE(tmux.waitForText("Frequency is  14.25  MHz")) << joinRows(tmux.screen());
  }
  tmux.sendKeys({"C-q"});
  expectEnd("the radio's dial may still be locked");
}

}  // namespace
