// SPDX-License-Identifier: GPL-3.0-or-later
// A COM2 that cannot be opened ends the program at start-up with its message,
// exit code 255, and the terminal given back with the message still readable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/tmux_session.h"

namespace {

using testing_support::TmuxSession;
namespace fs = std::filesystem;

enum class Device { Missing, FifoWithoutReader };
void PrintTo(Device d, std::ostream* os) {
  *os << (d == Device::Missing ? "missing" : "FIFO without reader");
}

class StartupFailure : public ::testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ft757-startfail-" + std::to_string(getpid()) + "-" + std::to_string(int(GetParam())));
    fs::create_directories(dir_);
    device_ = dir_ / "com2";
    if (GetParam() == Device::FifoWithoutReader) {
      ASSERT_EQ(mkfifo(device_.c_str(), 0600), 0);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, device_;
};

TEST_P(StartupFailure, EndsWith255AndLeavesTheMessageOnTheNormalScreen) {
  // What the shell prints afterwards shows that the terminal is back in its own
  // modes. The shell stays, because tmux redraws a dead pane from its own state.
  TmuxSession tmux(std::string("sh -c '") + FT757_BINARY +
                       "; echo \"exit=$?\"; stty -a | tr \" \" \"\\n\" | grep -x -e icanon -e echo;"
                       " exec sleep 600'",
                   {{"COM2", device_.string()}}, dir_.string());
  ASSERT_TRUE(tmux.waitForText("exit=255"));
  EXPECT_TRUE(tmux.waitForText("Device unavailable")) << testing_support::joinRows(tmux.screen());
  EXPECT_TRUE(tmux.waitForText("icanon"));
  EXPECT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    for (const auto& r : rows)
      if (r.rfind("echo ", 0) == 0) return true;
    return false;
  }));
}

INSTANTIATE_TEST_SUITE_P(Devices, StartupFailure,
                         ::testing::Values(Device::Missing, Device::FifoWithoutReader));

}  // namespace
