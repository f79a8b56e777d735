// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/listener/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

// Whether accept failed for want of something that only time may give back
// (descriptors, socket memory), leaving the connection queued.
bool outOfResources(int error) {
  // EMFILE is the limit of this process, ENFILE that of the whole system; the other two are kernel
  // memory.
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

void setOption(int fd, int level, int name, int value) {
  ::setsockopt(fd, level, name, &value, sizeof value);
}

}  // namespace

StreamSocket::~StreamSocket() {
  close();
}

void StreamSocket::close() {
  // The -1 left behind makes a second call harmless, so the destructor can follow an explicit
  // close without closing a number that has since been reused.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<std::string> StreamSocket::receive(std::size_t max) {
  // `max` must be above 0: a read of no bytes returns 0, which callers would take for the end of
  // the stream.
  std::string buffer(max, '\0');
  for (;;) {
    ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n > 0) {
      buffer.resize(std::size_t(n));
      return buffer;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
    return std::string();
  }
}

long StreamSocket::send(const std::string& bytes) {
  for (;;) {
    // MSG_NOSIGNAL: a client that went away is an error here, not a SIGPIPE.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) return long(n);
    if (errno == EINTR) continue;
    // 0 means the socket's buffer is full, not a failure; the caller keeps the bytes and offers
    // them again, as it does the tail after a short count.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

TcpListener::TcpListener(const std::string& host, int port) {
  sockaddr_storage address{};
  socklen_t length = 0;
  // Both pointers view the one zeroed storage, so whichever form parses fills it in place and the
  // fields not set here stay 0.
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(std::uint16_t(port));
    length = sizeof *v4;
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(std::uint16_t(port));
    length = sizeof *v6;
  } else {
    throw std::runtime_error("not an IP address: " + host);
  }
  fd_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error(std::strerror(errno));
  setOption(fd_, SOL_SOCKET, SO_REUSEADDR, 1);
  // An IPv6 listener takes IPv6 connections only, so listening on "::" leaves the same port free
  // for an IPv4 socket.
  if (address.ss_family == AF_INET6) setOption(fd_, IPPROTO_IPV6, IPV6_V6ONLY, 1);
  // The chain stops at the first failure, so errno is that call's; the timer comes last, leaving
  // only the socket to close by hand, since a throwing constructor runs no destructor.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 16) != 0 ||
      (timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) < 0) {
    // Copied before close, which may change errno.
    const std::string why = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    throw std::runtime_error(why);
  }
}

TcpListener::~TcpListener() {
  if (fd_ >= 0) ::close(fd_);
  if (timer_ >= 0) ::close(timer_);
}

int TcpListener::port() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

void TcpListener::rest() {
  const long long ns = std::chrono::nanoseconds(kRestWhenOut).count();
  itimerspec end{};
  // 100 ms gives 0 s and 100,000,000 ns. The interval stays zero, so the timer fires once.
  end.it_value.tv_sec = time_t(ns / 1'000'000'000);
  end.it_value.tv_nsec = long(ns % 1'000'000'000);
  // If the timer cannot be set, resting_ stays false and fd() goes on giving the listening socket,
  // rather than a timer that would never fire.
  resting_ = ::timerfd_settime(timer_, 0, &end, nullptr) == 0;
}

std::optional<StreamSocket> TcpListener::accept() {
  if (resting_) {
    std::uint64_t expirations;
    // The timer is non-blocking: the read fails until it has expired, and a successful one clears
    // its readability.
    if (::read(timer_, &expirations, sizeof expirations) < 0) return std::nullopt;  // not yet
    resting_ = false;
  }
  for (;;) {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      setOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
      setOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
      setOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, int(kKeepaliveIdle.count()));
      setOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, int(kKeepaliveInterval.count()));
      // A silent peer is given up after about 30 + 3 x 10 = 60 seconds.
      setOption(fd, IPPROTO_TCP, TCP_KEEPCNT, kKeepaliveProbes);
      return StreamSocket(fd);
    }
    // An aborted connection concerns that client alone; the next in the queue is tried at once.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (outOfResources(errno)) rest();
    return std::nullopt;  // nothing waiting, or out of descriptors for now
  }
}

}  // namespace platform
