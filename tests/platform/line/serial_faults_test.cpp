// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line under faults: the device pulled out during a command and
// between commands and plugged back in, a device that fails part of the way
// through a block, devices that are no serial line, and two programs sending
// to one line at once.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cat/cat_command.h"
#include "harness/pty_line.h"
#include "harness/pullable_pty.h"
#include "harness/temp_dir.h"
#include "platform/failures/failure.h"
#include "platform/line/serial.h"
#include "support/file_size_limit.h"
#include "support/test_devices.h"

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

// Pulled between two commands, the next one finds no device and sends
// nothing of its block; plugged back in, the one after goes out whole on the
// new device, opened afresh as every command opens it.
TEST(PulledDevice, BetweenCommandsIsUnavailableUntilItIsPluggedBackIn) {
  harness::PullablePty line;
  const Bytes block = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};
  platform::SerialPort port(line.devicePath(), cat::kCom2OpenString, platform::WirePace::Skip);
  port.send(block);
  EXPECT_EQ(line.read(6), block);
  line.pull();
  try {
    port.send(block);
    ADD_FAILURE() << "a send to a pulled device went through";
  } catch (const platform::DeviceFailure& failure) {
    EXPECT_STREQ(failure.what(), "Device unavailable");
    EXPECT_EQ(failure.bytesOut(), platform::BytesOut::None);
    EXPECT_EQ(failure.mappedTo(), line.devicePath());
  }
  line.plugIn();
  port.send(block);
  EXPECT_EQ(line.read(6), block);
}

// A device that takes the first bytes of a block and then fails (a plain
// file that reaches its size limit, as a full disk does): the failure says
// that part of the block went, whether the block goes as one piece or a
// byte at a time, with a pause after each.
TEST(PartOfABlock, TakenBeforeTheDeviceFailsIsToldApart) {
  const struct {
    const char* name;
    platform::WirePace pace;
    platform::LineTuning tuning;
  } cases[] = {
      {"one piece", platform::WirePace::Skip, {}},
      {"a byte at a time", platform::WirePace::Wait, {.byteGapMs = 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::TempDir dir("serial-part");
    const std::string path = (dir / "com2").string();
    std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    platform::SerialPort port(path, cat::kCom2OpenString, c.pace, c.tuning);
    const Bytes block = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};
    std::optional<platform::DeviceFailure> failure;
    {
      testing_support::FileSizeLimit limit(103);
      try {
        port.send(block);
      } catch (const platform::DeviceFailure& f) {
        failure = f;
      }
    }
    ASSERT_TRUE(failure) << "the send went through";
    EXPECT_STREQ(failure->what(), "Device I/O error");
    EXPECT_EQ(failure->bytesOut(), platform::BytesOut::Part);
    std::ifstream in(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(content, std::string(100, 'x') + std::string("\x00\x50\x42", 3));
  }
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
// port is the one the test took for the session: two programs of this kind
// never share a port, but two that take no lock file (or one that takes none
// beside this) do, and only the commands' flock keeps their blocks whole.
// The wire's pace is skipped: it is not what this is about, and it would take
// 25 seconds.
pid_t StartInstance(cat::CatLink& link, int instance, const int gate[2]) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(gate[1]);
  char go;
  if (::read(gate[0], &go, 1) < 0) ::_exit(3);  // the end of the gate's pipe
  try {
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
  cat::CatLink link(line.slavePath(), platform::WirePace::Skip);
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> instances;
  for (int k = 1; k <= kInstances; ++k) instances.push_back(StartInstance(link, k, gate));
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
