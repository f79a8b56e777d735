// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/net/net_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {
namespace {

// Waits for `events` until `until`, to the nanosecond; true when they came.
bool waitFor(int fd, short events, NetSocket::Clock::time_point until) {
  for (;;) {
    const auto left = until - NetSocket::Clock::now();
    if (left <= NetSocket::Clock::duration::zero()) return false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    pollfd p{fd, events, 0};
    const int ready = ::ppoll(&p, 1, &timeout, nullptr);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

NetSocket::~NetSocket() {
  ::close(fd_);
}

NetSocket::Read NetSocket::readAvailable(std::string& into) {
  char buf[4096];
  // A far end that sends faster than we read would otherwise keep us here,
  // past every deadline: the rest waits for the next call. Each receive asks
  // for no more than the cap leaves, since one may come back short (at an
  // urgent byte's mark, say) with more queued behind it.
  for (std::size_t taken = 0; taken < kMaxRead;) {
    const ssize_t n = ::recv(fd_, buf, std::min(sizeof buf, kMaxRead - taken), 0);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      taken += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return Read::Ended;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return Read::Open;
    } else if (errno != EINTR) {
      return Read::Ended;  // reset, or any other end of the connection
    }
  }
  return Read::Open;
}

bool NetSocket::waitReadable(Clock::time_point until) {
  return waitFor(fd_, POLLIN, until);
}

bool NetSocket::writeAll(std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!waitFor(fd_, POLLOUT, deadline)) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
