// SPDX-License-Identifier: GPL-3.0-or-later
// A signal that ends the program at the edges of its end: before start-up's
// own dial lock toggle has gone out (nothing more may go: a toggle then would
// lock the dial), while the toggle is held up by a full line (a second signal
// sends no second toggle), with a toggle that cannot get out at all, with a
// block under way that fails (nothing more is tried), on the Linux console,
// and on COM2 over the network. Each time the program ends by the signal,
// its terminal restored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/faults_support.h"
#include "harness/loopback.h"
#include "harness/process_tree.h"
#include "harness/pullable_pty.h"
#include "harness/wait_until.h"
#include "support/program_in_tmux.h"

namespace {

using harness::PullablePty;
using harness::TempDir;
using testing_support::Com2;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const Bytes kSetFrequency = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};
const Bytes kDialLockToggle = {0x00, 0x50, 0x42, 0x01, 0x04, 0x0D};

class SignalAtTheEdge : public testing::Test {
 protected:
  void start(const Com2& com2, const std::map<std::string, std::string>& env = {}) {
    program_ = std::make_unique<ProgramInTmux>(
        com2, testing_support::ProgramOptions{.env = env, .cwd = dir_.path()});
    pid_ = program_->pid();
    ASSERT_GT(pid_, 0);
  }
  // Start-up done: its two blocks read from the line, the main window drawn.
  void startOnTheLine(const std::map<std::string, std::string>& env = {}) {
    start(line_, env);
    ASSERT_TRUE(program_->started());
  }
  // What the line brings once it is read again after fill(), the fill taken
  // off: everything until it has been quiet for half a second.
  Bytes afterTheFill() {
    Bytes all;
    for (Bytes got; !(got = line_.read(1 << 16, std::chrono::milliseconds(500))).empty();)
      all.insert(all.end(), got.begin(), got.end());
    std::size_t fill = 0;
    while (fill < all.size() && all[fill] == 'x') ++fill;
    return Bytes(all.begin() + long(fill), all.end());
  }
  void expectTheEndBy(int signal, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    EXPECT_EQ(program_->waitExit(within), 128 + signal) << joinRows(program_->tmux().screen());
    EXPECT_TRUE(program_->leftTheTerminalAsItWas());
  }

  TempDir dir_{"faults-edge"};
  PullablePty line_;
  std::unique_ptr<ProgramInTmux> program_;
  pid_t pid_ = 0;
};

// The line full before the program starts: its first block, set frequency,
// is held up on its way. A signal then lets that block out and no other.
TEST_F(SignalAtTheEdge, BeforeStartUpsToggleNothingMoreGoesOut) {
  line_.fill();
  start(line_);
  // The program holds the line open only while a block is on its way.
  ASSERT_TRUE(harness::WaitUntil([&] { return harness::HoldsOpen(pid_, line_.slavePath()); }));
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  EXPECT_EQ(afterTheFill(), kSetFrequency);
  expectTheEndBy(SIGTERM);
}

// The toggle held up by a full line; more signals meanwhile, of the other
// kinds. Once the line is read again, one toggle arrives, and the first
// signal is what the program ends by.
TEST_F(SignalAtTheEdge, ASecondSignalWhileTheToggleGoesOutSendsNoSecond) {
  startOnTheLine();
  line_.fill();
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return !harness::SignalPending(pid_); }));
  for (int again : {SIGHUP, SIGINT}) ASSERT_EQ(::kill(pid_, again), 0);
  EXPECT_EQ(afterTheFill(), kDialLockToggle);
  expectTheEndBy(SIGTERM);
}

// A toggle that cannot get out: a line that is never read again, or one
// pulled out. The program gives the toggle a few seconds at most, then ends
// by the signal all the same; nothing of the toggle has gone out.
struct StuckLine {
  const char* name;
  int signal;
  bool pulled;
};

void PrintTo(const StuckLine& l, std::ostream* os) {
  *os << l.name;
}

class ToggleThatCannotGetOut : public SignalAtTheEdge,
                               public testing::WithParamInterface<StuckLine> {};

TEST_P(ToggleThatCannotGetOut, StillEndsTheProgramByTheSignal) {
  const StuckLine& stuck = GetParam();
  startOnTheLine();
  line_.fill();
  ASSERT_EQ(::kill(pid_, stuck.signal), 0);
  if (stuck.pulled) line_.pull();
  expectTheEndBy(stuck.signal, std::chrono::seconds(8));
  if (!stuck.pulled) {
    EXPECT_EQ(afterTheFill(), Bytes{});
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ToggleThatCannotGetOut,
                         testing::Values(StuckLine{"NeverReadAgain", SIGINT, false},
                                         StuckLine{"PulledOut", SIGHUP, true}),
                         [](const testing::TestParamInfo<StuckLine>& info) {
                           return std::string(info.param.name);
                         });

// A block under way when the signal comes, held up by another program's lock
// on the line until it gives up ("Device unavailable", after about a second).
// The lock is let go half a second later: a toggle tried after the failure
// would get through then. None comes: the line has failed, and nothing more
// is tried.
TEST_F(SignalAtTheEdge, ABlockThatFailsOnItsWayEndsItAndNothingMoreIsTried) {
  startOnTheLine();
  const int other = ::open(line_.slavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  testing_support::Click(program_->tmux(), testing_support::kUp10Hz);
  ASSERT_TRUE(harness::WaitUntil([&] { return harness::HoldsOpen(pid_, line_.slavePath()); }));
  const auto opened = Clock::now();
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  std::this_thread::sleep_until(opened + std::chrono::milliseconds(1500));
  ::close(other);
  expectTheEndBy(SIGTERM);
  EXPECT_TRUE(program_->tmux().waitForText("Device unavailable"))
      << joinRows(program_->tmux().screen());
  EXPECT_EQ(line_.read(6, std::chrono::milliseconds(500)), Bytes{});
}

// On the Linux console curses reads the terminal, and its wait for a key
// ends for the signal as the program's own does elsewhere.
TEST_F(SignalAtTheEdge, OnTheLinuxConsoleTheWaitForAKeyEndsForTheSignal) {
  startOnTheLine({{"TERM", "linux"}});
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  EXPECT_EQ(line_.read(6), kDialLockToggle);
  expectTheEndBy(SIGTERM);
}

// COM2 over the network, on a far end that takes what comes (a raw port):
// the toggle goes out on the kept connection before the program ends.
TEST_F(SignalAtTheEdge, OverTheNetworkTheToggleGoesOutToo) {
  int port = 0;
  const int listener = harness::ListenLoopback(port);
  ASSERT_GE(listener, 0);
  std::string received;
  std::thread farEnd([&] {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    char buffer[256];
    for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
      received.append(buffer, size_t(n));
    ::close(connection);
  });
  start(Com2::Named("tcp:127.0.0.1:" + std::to_string(port)));
  EXPECT_TRUE(program_->started());
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  expectTheEndBy(SIGTERM);
  farEnd.join();
  ::close(listener);
  const Bytes expected = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D, 0x00, 0x50, 0x42,
                          0x01, 0x04, 0x0D, 0x00, 0x50, 0x42, 0x01, 0x04, 0x0D};
  EXPECT_EQ(Bytes(received.begin(), received.end()), expected);
}

}  // namespace
