// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/pty_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace harness {
namespace {

// Reads errno while building the message, so call it straight after the failed call, before
// anything can change errno.
[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("pty line: ") + what + ": " + std::strerror(errno));
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, for poll (never negative).
int MsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// One deadline covers all the chunks, and an interrupted call resumes with the time left. Timeout,
// error and end of file all just end the loop, so the caller must check the size.
std::vector<std::uint8_t> PtyLine::read(std::size_t n, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  std::vector<std::uint8_t> got;
  while (got.size() < n) {
    pollfd p{pty_.master(), POLLIN, 0};
    const int ready = ::poll(&p, 1, MsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::uint8_t buf[256];
    // Bytes beyond `n` stay queued for the next call: for 300, at most 256 are taken, then at most
    // 44.
    const std::size_t want = std::min(sizeof buf, n - got.size());
    const ssize_t r = ::read(pty_.master(), buf, want);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got.insert(got.end(), buf, buf + r);
  }
  return got;
}

// A chunk short of 256 bytes uses up its whole `quiet` first: ten bytes arriving at once return
// after about 600 ms at the default 300.
std::vector<std::uint8_t> PtyLine::readAll(std::chrono::milliseconds quiet) {
  std::vector<std::uint8_t> got;
  for (;;) {
    const std::vector<std::uint8_t> more = read(256, quiet);
    if (more.empty()) return got;
    got.insert(got.end(), more.begin(), more.end());
  }
}

void PtyLine::drain() {
  for (;;) {
    pollfd p{pty_.master(), POLLIN, 0};
    // Polling with a zero timeout first keeps the read from blocking on an empty line.
    if (::poll(&p, 1, 0) <= 0) return;
    std::uint8_t buf[256];
    if (::read(pty_.master(), buf, sizeof buf) <= 0) return;
  }
}

termios PtyLine::settings() const {
  // On Linux the master reports the slave's termios.
  termios t{};
  if (::tcgetattr(pty_.master(), &t) != 0) Fail("tcgetattr");
  return t;
}

void PtyLine::setSettings(const termios& t) {
  if (::tcsetattr(pty_.master(), TCSANOW, &t) != 0) Fail("tcsetattr");
}

}  // namespace harness
