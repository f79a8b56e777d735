// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port on each kind of device it may be wired to, and its failures.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/process.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "platform/failures/failure.h"
#include "platform/line/port_holders.h"
#include "platform/line/serial.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kOpenString = "COM2:4800,n,8,1,RS,DS,CD";
const Bytes kBlock = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};

// The failure message of one send, or "" when it succeeded.
std::string SendMessage(const std::string& path, const Bytes& bytes = kBlock) {
  try {
    platform::SerialPort(path, kOpenString).send(bytes);
    return "";
  } catch (const platform::Failure& f) {
    return f.what();
  }
}

Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class SerialPortTest : public ::testing::Test {
 protected:
  harness::TempDir dir_{"serial-port"};
};

TEST_F(SerialPortTest, FifoWithAReaderGetsTheBytes) {
  const fs::path fifo = dir_ / "line";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  EXPECT_EQ(SendMessage(fifo), "");
  std::array<std::uint8_t, 16> buf{};
  const ssize_t n = ::read(reader, buf.data(), buf.size());
  ::close(reader);
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + std::max<ssize_t>(n, 0)), kBlock);
}

TEST_F(SerialPortTest, PlainFileIsAppendedTo) {
  const fs::path log = dir_ / "line.log";
  std::ofstream(log, std::ios::binary) << "earlier";
  ASSERT_EQ(SendMessage(log), "");
  ASSERT_EQ(SendMessage(log, {0x99, 0x0D}), "");

  Bytes expected = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  expected.insert(expected.end(), kBlock.begin(), kBlock.end());
  expected.insert(expected.end(), {0x99, 0x0D});
  EXPECT_EQ(FileBytes(log), expected);
}

TEST_F(SerialPortTest, MissingOrReaderlessDevicesAreUnavailable) {
  const fs::path fifo = dir_ / "nobody_reads";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path cases[] = {
      fifo,
      dir_ / "ttyUSB9",  // a missing path is not made into a file
      dir_ / "no_dir" / "ttyS1",
      dir_.path(),  // a directory is no port
  };
  for (const fs::path& path : cases) {
    EXPECT_EQ(SendMessage(path), "Device unavailable") << path;
  }
  EXPECT_FALSE(fs::exists(dir_ / "ttyUSB9"));
}

TEST_F(SerialPortTest, DeviceNotOpenableForWritingIsPermissionDenied) {
  const fs::path locked = dir_ / "read_only";
  std::ofstream(locked) << "";
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(SendMessage(locked), "Permission denied");
    return;
  }
  // Root may write anything: try as an unprivileged user in a child.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(SendMessage(locked) == "Permission denied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another outcome, 2: could not drop privileges";
}

// Another program's lock is waited for about a second, and no longer: the
// wait is measured with a margin wide enough for a loaded machine.
TEST(SerialPortLock, ALockNeverFreedMakesTheDeviceUnavailableAfterAboutASecond) {
  harness::PtyLine line;
  const int holder = ::open(line.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessage(line.slavePath()), "Device unavailable");
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(750));
  EXPECT_LE(waited, std::chrono::seconds(4));
  ::close(holder);
  // Nothing of the refused command reached the line.
  EXPECT_EQ(line.readAll(std::chrono::milliseconds(100)), Bytes{});
}

// Another program that holds the lock past that second is named.
TEST(SerialPortLock, ALockAnotherProgramNeverFreesNamesItsHolder) {
  harness::PtyLine line;
  harness::Process holder({.argv = {"flock", line.slavePath(), "sleep", "60"}});
  struct stat device {};
  ASSERT_EQ(::stat(line.slavePath().c_str(), &device), 0);
  ASSERT_TRUE(harness::WaitUntil([&] {
    return platform::processHoldingFlock(device.st_dev, device.st_ino).has_value();
  })) << "flock did not take its lock";

  const auto started = std::chrono::steady_clock::now();
  std::string message, named;
  try {
    platform::SerialPort(line.slavePath(), kOpenString).send(kBlock);
  } catch (const platform::DeviceFailure& failure) {
    message = failure.what();
    named = failure.holder();
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(750));
  EXPECT_EQ(message, "Device unavailable");
  EXPECT_EQ(named, "process " + std::to_string(holder.pid()) + ", flock");
  EXPECT_EQ(line.readAll(std::chrono::milliseconds(100)), Bytes{});
}

TEST(SerialPortLock, ALockFreedSoonIsWaitedFor) {
  harness::PtyLine line;
  const int holder = ::open(line.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  std::string message = "not run";
  std::thread sender([&] { message = SendMessage(line.slavePath()); });
  // Another program's command would hold it about this long.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::close(holder);
  sender.join();
  EXPECT_EQ(message, "");
  EXPECT_EQ(line.read(6), kBlock);
}

}  // namespace
