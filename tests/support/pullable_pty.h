// SPDX-License-Identifier: GPL-3.0-or-later
// A serial line that a test can pull out, as a USB adapter is pulled: a real
// pseudo-terminal whose master the test reads and, to pull, closes. Once
// pulled, the device is gone, and a descriptor the program still holds fails
// every call. The program opens it by a link that goes with it, as
// /dev/serial/by-id/... does: the pty's own number may be given at once to
// another pty, even one of a test running beside this one.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

class PullablePty {
 public:
  PullablePty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
      throw std::runtime_error(std::string("PullablePty: ") + std::strerror(errno));
    }
    slavePath_ = name;
    // Held, so that the program's closes between commands never hang it up.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("PullablePty: cannot open " + slavePath_);
    static int count = 0;
    devicePath_ =
        "/tmp/ft757-pullable-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
    ::unlink(devicePath_.c_str());
    if (::symlink(name, devicePath_.c_str()) != 0)
      throw std::runtime_error("PullablePty: cannot link " + devicePath_);
  }
  ~PullablePty() { pull(); }
  PullablePty(const PullablePty&) = delete;
  PullablePty& operator=(const PullablePty&) = delete;

  // What the program opens.
  const std::string& devicePath() const { return devicePath_; }
  // What it opens in the end, as its open descriptors show it.
  const std::string& slavePath() const { return slavePath_; }

  // Waits until `n` bytes have come from the program or the timeout passes.
  std::vector<std::uint8_t> read(std::size_t n,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::uint8_t> got;
    while (got.size() < n && master_ >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{master_, POLLIN, 0};
      const int ready = ::poll(&p, 1, left.count() > 0 ? int(left.count()) : 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      std::uint8_t buf[512];
      const ssize_t r = ::read(master_, buf, std::min(sizeof buf, n - got.size()));
      if (r <= 0) break;
      got.insert(got.end(), buf, buf + r);
    }
    return got;
  }

  // Fills the line until a writer would have to wait: the next command's
  // write then blocks until the line is read or pulled. The line moves what
  // it holds on in the background, and room for fewer than 256 bytes does
  // not show in poll, so it is full only once not one byte more has gone in
  // for a while.
  void fill() {
    // Raw, as the program sets the line: the room a writer sees differs with
    // output processing on.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    const std::vector<char> junk(4096, 'x');
    for (;;) {
      while (::write(slave_, junk.data(), junk.size()) > 0) {
      }
      while (::write(slave_, junk.data(), 1) > 0) {
      }
      pollfd p{slave_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      if (::write(slave_, junk.data(), 1) <= 0) return;
    }
  }

  void pull() {
    if (!devicePath_.empty()) ::unlink(devicePath_.c_str());
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string devicePath_;
};

}  // namespace testing_support
