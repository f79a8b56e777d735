// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's fldigi against the program's rig daemon, as a user runs it: on an
// X server of its own, its dial read and set through its XML-RPC server. It
// opens with no dialog, follows the program's buttons within its poll, and a
// frequency it sets goes out as the exact block and shows on the program's
// display, with the main window or the memory window in front.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/fldigi_settings.h"
#include "harness/process.h"
#include "harness/xmlrpc.h"
#include "station/station_fixture.h"
#include "support/frequency_display.h"
#include "support/set_frequency_block.h"

namespace {

using namespace std::chrono_literals;
using testing_support::SetBlock;

class FldigiAgainstTheProgram : public testing_support::StationFixture {
 protected:
  FldigiAgainstTheProgram() : StationFixture("station-fldigi") {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StationFixture::SetUp());

    const std::filesystem::path home = dir_ / "home", fldigiHome = dir_ / "fldigi";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(fldigiHome / ".fldigi");
    std::ofstream(fldigiHome / ".fldigi" / "fldigi_def.xml") << harness::FldigiSettings(port_);
    fldigi_ = std::make_unique<harness::Process>(harness::ProcessOptions{
        .argv = harness::FldigiArgs(fldigiHome.string(), rpcPort_),
        .env = {{"HOME", home.string()}, {"DISPLAY", x_->name()}, {"TMPDIR", dir_.str()}},
        .cwd = dir_.path(),
        .stdoutPath = dir_ / "fldigi.out",
        .stderrPath = dir_ / "fldigi.err"});
  }
  void TearDown() override {
    if (fldigi_) {
      EXPECT_TRUE(fldigi_->kill(SIGTERM, 30s).has_value());
    }
    StationFixture::TearDown();
  }

  // Waits until fldigi's dial reads hz.
  bool fldigiShows(double hz, std::chrono::seconds timeout = 60s) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < giveUp) {
      if (harness::FldigiFrequency(rpcPort_) == hz) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }
  std::string fldigiDial() {
    const auto hz = harness::FldigiFrequency(rpcPort_);
    return hz ? "fldigi's dial " + std::to_string(*hz) : "no answer from fldigi";
  }

  int rpcPort_ = harness::FreePort();
  std::unique_ptr<harness::Process> fldigi_;
};

TEST_F(FldigiAgainstTheProgram, OpensFollowsTheDialAndTunesTheRadio) {
  ASSERT_TRUE(fldigiShows(14250000)) << fldigiDial();
  EXPECT_EQ(x_->dialogsShowing(), std::vector<std::string>{});

  tmux().click(8, 46);  // "UP 1 KHz"
  EXPECT_EQ(line_.read(6), SetBlock(14251000));
  EXPECT_TRUE(fldigiShows(14251000, 20s)) << fldigiDial();

  ASSERT_TRUE(harness::SetFldigiFrequency(rpcPort_, 7074000));
  EXPECT_EQ(line_.read(6, 20s), SetBlock(7074000));
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "7.074"));

  tmux().click(20, 57);  // "Memory Window"
  ASSERT_TRUE(tmux().waitForText("Make New Memory File"));
  ASSERT_TRUE(harness::SetFldigiFrequency(rpcPort_, 3573000));
  EXPECT_EQ(line_.read(6, 20s), SetBlock(3573000));
  EXPECT_TRUE(fldigiShows(3573000, 20s)) << fldigiDial();
  tmux().click(3, 38);  // "Return to main window"
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "3.573"));
  tmux().click(6, 45);  // "UP 10 Hz", from fldigi's frequency
  EXPECT_EQ(line_.read(6), SetBlock(3573010));
  EXPECT_TRUE(fldigiShows(3573010, 20s)) << fldigiDial();
  EXPECT_EQ(x_->dialogsShowing(), std::vector<std::string>{});
}

}  // namespace
