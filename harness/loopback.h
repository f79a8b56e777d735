// SPDX-License-Identifier: GPL-3.0-or-later
// Loopback TCP for tests and benchmarks: a free port, a listening socket, a
// connection, a one-line request, and whether something listens on a port.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace harness {

inline sockaddr_in LoopbackAddress(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A loopback port nobody listens on now, for a program to listen on once it
// starts. It lies below the kernel's range of ephemeral ports: a port the
// kernel picked for us there could, once freed, be the one another test's
// outgoing connection (a client, a station program) takes before the program
// binds it. Ports are tried at random, so that runs side by side seldom try
// the same one.
inline int FreePort() {
  int low = 32768, high = 60999;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
  constexpr int kLowest = 10000;
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> below(kLowest, std::max(kLowest, low - 1));
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int port = low > kLowest ? below(pick) : 0;  // 0: the kernel's choice
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a = LoopbackAddress(port);
    socklen_t length = sizeof a;
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), length) == 0 &&
                      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0;
    ::close(fd);
    if (free) return ntohs(a.sin_port);
  }
  return 0;
}

// A socket listening on a loopback port of the kernel's choosing, and that
// port; a receive buffer of `receiveBuffer` bytes when given, which the
// connections it accepts inherit. -1 when none could be made.
inline int ListenLoopback(int& port, int receiveBuffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (receiveBuffer > 0)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a = LoopbackAddress(0);
  socklen_t length = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), length) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// A connection to 127.0.0.1:port (TCP_NODELAY), retried for about `patience`
// while the server starts; -1 when none could be made.
inline int ConnectLoopback(int port,
                           std::chrono::milliseconds patience = std::chrono::milliseconds(0)) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  const sockaddr_in a = LoopbackAddress(port);
  for (;;) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
      int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return fd;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= giveUp) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Sends one request and reads its answer up to the line end.
inline std::string AskLine(int fd, const std::string& request) {
  if (::write(fd, request.data(), request.size()) != ssize_t(request.size())) return "";
  std::string answer;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') answer += c;
  return answer;
}

// Whether something listens on 127.0.0.1:port, read from the kernel's table
// (a probing connect would take a one-connection server's connection).
inline bool Listening(int port) {
  char local[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  std::ifstream in("/proc/net/tcp");
  for (std::string line; std::getline(in, line);) {
    if (line.find(local) != std::string::npos && line.find(" 0A ") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace harness
