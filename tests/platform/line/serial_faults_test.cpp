// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line under faults: the device pulled out during a command and
// between commands, devices that are no serial line, and two programs
// sending to one line at once.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cat/cat_command.h"
#include "platform/failures/failure.h"
#include "platform/line/serial.h"
#include "pty_line.h"
#include "pullable_pty.h"
#include "test_devices.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The message of one command sent to `path` in the background, or "" when it
// went out; nothing when it has not returned after a while (a hang).
std::future<std::string> SendInBackground(const std::string& path) {
  return std::async(std::launch::async, [path] {
    try {
      float frequency = 14.25f;
      cat::CatLink(path).SendCatCommand(frequency, cat::kSetFrequency);
      return std::string();
    } catch (const platform::Failure& f) {
      return std::string(f.what());
    }
  });
}

std::optional<std::string> Outcome(std::future<std::string>& send) {
  if (send.wait_for(10s) != std::future_status::ready) return std::nullopt;
  return send.get();
}

// Whether this process holds `path` open more often than `held` times.
bool OpenedBeyond(const std::string& path, int held) {
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(fd.path(), ignored) == path) ++count;
  }
  return count > held;
}

TEST(PulledDevice, DuringACommandIsAnIoError) {
  harness::PullablePty line;
  line.fill();  // the command's write waits for room
  auto send = SendInBackground(line.devicePath());
  // The command has the device open once a second descriptor on it shows.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!OpenedBeyond(line.slavePath(), 1) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  const bool opened = OpenedBeyond(line.slavePath(), 1);
  line.pull();
  EXPECT_TRUE(opened) << "the command never opened the device";
  EXPECT_EQ(Outcome(send), "Device I/O error");
}

TEST(PulledDevice, BetweenCommandsIsUnavailable) {
  harness::PullablePty line;
  auto first = SendInBackground(line.devicePath());
  ASSERT_EQ(Outcome(first), "");
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  line.pull();
  auto second = SendInBackground(line.devicePath());
  EXPECT_EQ(Outcome(second), "Device unavailable");
}

TEST(NoSerialLine, ACharacterDeviceThatIsNoTerminalIsUnavailable) {
  const testing_support::Devices& devices = testing_support::TestDevices();
  for (const std::string& path : {devices.null, devices.zero, devices.full}) {
    auto send = SendInBackground(path);
    EXPECT_EQ(Outcome(send), "Device unavailable") << path;
  }
}

// Instance k sends k MHz plus i times 10 Hz as its command i.
constexpr int kCommands = 1000;
constexpr int kInstances = 2;

// One program's commands, in a process of its own, once the gate opens. The
// wire's pace is skipped: it is not what this is about, and it would take
// 25 seconds.
pid_t StartInstance(const std::string& path, int instance, const int gate[2]) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(gate[1]);
  char go;
  if (::read(gate[0], &go, 1) < 0) ::_exit(3);  // the end of the gate's pipe
  try {
    cat::CatLink link(path, platform::WirePace::Skip);
    for (int i = 0; i < kCommands; ++i) {
      float frequency = float((instance * 100000 + i) / 100000.0);
      link.SendCatCommand(frequency, cat::kSetFrequency);
    }
  } catch (...) {
    ::_exit(1);
  }
  ::_exit(0);
}

// The frequency of a block in units of 10 Hz.
int TensOfHertz(const std::uint8_t* block) {
  auto pair = [&](int i) { return (block[i] >> 4) * 10 + (block[i] & 0x0f); };
  return pair(3) * 1000000 + pair(2) * 10000 + pair(1) * 100 + pair(0);
}

TEST(SharedLine, TwoProgramsSendingAThousandCommandsEachNeverMixTheirBlocks) {
  harness::PtyLine line;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> instances;
  for (int k = 1; k <= kInstances; ++k)
    instances.push_back(StartInstance(line.slavePath(), k, gate));
  ::close(gate[0]);
  ::close(gate[1]);  // both start at once

  const Bytes got = line.read(6 * kCommands * kInstances, 60s);
  for (pid_t pid : instances) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an instance failed";
  }
  ASSERT_EQ(got.size(), 6u * kCommands * kInstances);
  int next[kInstances + 1] = {};
  for (std::size_t at = 0; at < got.size(); at += 6) {
    const std::uint8_t* block = &got[at];
    ASSERT_EQ(block[4], cat::kSetFrequency) << "byte " << at + 4 << " is no opcode";
    ASSERT_EQ(block[5], 0x0D) << "byte " << at + 5 << " ends no block";
    const int tens = TensOfHertz(block);
    const int instance = tens / 100000;
    ASSERT_TRUE(instance >= 1 && instance <= kInstances) << "block at " << at << ": " << tens;
    EXPECT_EQ(tens % 100000, next[instance]) << "instance " << instance << " out of order";
    next[instance] = tens % 100000 + 1;
  }
  for (int k = 1; k <= kInstances; ++k) EXPECT_EQ(next[k], kCommands) << "instance " << k;
}

}  // namespace
