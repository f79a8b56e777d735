// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/listener/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {

// Opens a non-blocking listening TCP socket on a literal address and wraps each accepted
// connection in a StreamSocket that owns its descriptor. The listener's constructor either ends up
// listening or throws, after which accept() hands out connections one per call. On those,
// receive() and send() retry when a signal interrupts them and report "would block" differently
// from a lost connection, so a caller can poll fd() and try again.
StreamSocket::~StreamSocket() {
  close();
}

void StreamSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second close harmless: the destructor calls this again, and by then the number may
  // belong to another descriptor.
  fd_ = -1;
}

// `max` must be above 0: recv into an empty buffer returns 0, which would read as the end of the
// stream.
std::optional<std::string> StreamSocket::receive(std::size_t max) {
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
    // A full send buffer counts as 0 bytes taken, so the caller keeps the whole text for later.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

TcpListener::TcpListener(const std::string& host, int port) {
  sockaddr_storage address{};
  socklen_t length = 0;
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
  int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Keeps an IPv6 listener on "::" from also taking IPv4 clients.
  if (address.ss_family == AF_INET6) ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 16) != 0) {
    // Copied before the close, which may overwrite errno. The close is needed here because a
    // constructor that throws never runs its destructor.
    const std::string why = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    throw std::runtime_error(why);
  }
}

TcpListener::~TcpListener() {
  if (fd_ >= 0) ::close(fd_);
}

int TcpListener::port() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

std::optional<StreamSocket> TcpListener::accept() {
  for (;;) {
    // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is
    // asked for again.
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return StreamSocket(fd);
    }
    // A client that gave up while queued is passed over for the next one.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return std::nullopt;  // nothing waiting, or out of descriptors for now
  }
}

}  // namespace platform
