// SPDX-License-Identifier: GPL-3.0-or-later
// A serial line that a test can pull out, as a USB adapter is pulled: a real
// pseudo-terminal whose master the test reads and, to pull, closes. Once
// pulled, the device is gone, and a descriptor the program still holds fails
// every call. The program opens it by a link that goes with it, as
// /dev/serial/by-id/... does: the pty's own number may be given at once to
// another pty, even one of a test running beside this one. Plugged back in,
// the line is a new pty behind the same link, as the adapter comes back.
#pragma once

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/pty.h"

namespace harness {

class PullablePty {
 public:
  PullablePty() {
    static int count = 0;
    devicePath_ =
        "/tmp/ft757-pullable-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
    plugIn();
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
    while (got.size() < n && pty_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{pty_->master(), POLLIN, 0};
      const int ready = ::poll(&p, 1, left.count() > 0 ? int(left.count()) : 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      std::uint8_t buf[512];
      const ssize_t r = ::read(pty_->master(), buf, std::min(sizeof buf, n - got.size()));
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
    const int slave = pty_->slave();
    // Raw, as the program sets the line: the room a writer sees differs with
    // output processing on.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    const std::vector<char> junk(4096, 'x');
    for (;;) {
      while (::write(slave, junk.data(), junk.size()) > 0) {
      }
      while (::write(slave, junk.data(), 1) > 0) {
      }
      pollfd p{slave, POLLOUT, 0};
      ::poll(&p, 1, 100);
      if (::write(slave, junk.data(), 1) <= 0) return;
    }
  }

  void pull() {
    if (!devicePath_.empty()) ::unlink(devicePath_.c_str());
    pty_.reset();
  }

  // Back after a pull: a new pty behind the same link.
  void plugIn() {
    pty_ = std::make_unique<Pty>();
    slavePath_ = pty_->slavePath();
    // Not to be waited on: fill() writes until the line takes no more.
    SetNonBlocking(pty_->slave());
    ::unlink(devicePath_.c_str());
    if (::symlink(slavePath_.c_str(), devicePath_.c_str()) != 0)
      throw std::runtime_error("PullablePty: cannot link " + devicePath_);
  }

 private:
  std::unique_ptr<Pty> pty_;
  std::string slavePath_;
  std::string devicePath_;
};

}  // namespace harness
