// SPDX-License-Identifier: GPL-3.0-or-later
// A client of the rig daemon over a real loopback socket, as the tests drive
// one: it sends, reads what arrives up to a size or an ending, and tells
// whether the program has closed the connection.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "harness/loopback.h"

namespace testing_support {

// A client's connection, closed with it.
class Client {
 public:
  explicit Client(int port) : fd_(harness::ConnectLoopback(port)) {}
  // With a receive buffer this small, set before connecting.
  Client(int port, int receiveBuffer) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const timeval patience{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const sockaddr_in a = harness::LoopbackAddress(port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // What arrives until `n` bytes have come, the server closes, or 10 s pass.
  std::string receive(std::size_t n) {
    return receiveWhile([n](const std::string& got) { return got.size() < n; }, n);
  }
  // What arrives until it ends with `ending`, the server closes, or 10 s pass.
  std::string receiveUntil(std::string_view ending) {
    return receiveWhile([ending](const std::string& got) { return !got.ends_with(ending); }, 1);
  }
  // What arrives within `quiet`: nothing, from a server that owes nothing.
  std::string stray(std::chrono::milliseconds quiet) {
    std::string got;
    pollfd p{fd_, POLLIN, 0};
    char buffer[512];
    for (ssize_t r;
         ::poll(&p, 1, int(quiet.count())) > 0 && (r = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;)
      got.append(buffer, std::size_t(r));
    return got;
  }
  std::string ask(const std::string& request, std::size_t answerSize) {
    return send(request) ? receive(answerSize) : "";
  }
  // Whether the server has closed the connection (within 10 s).
  bool closedByServer() {
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < giveUp) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char byte;
      return ::recv(fd_, &byte, 1, 0) <= 0;
    }
    return false;
  }

 private:
  // Reads, at most `most` bytes at a time, while `more` says so.
  template <typename More>
  std::string receiveWhile(More more, std::size_t most) {
    std::string got;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (more(got) && Clock::now() < giveUp) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[512];
      const std::size_t want = most > got.size() ? most - got.size() : 1;
      const ssize_t r = ::recv(fd_, buffer, std::min(sizeof buffer, want), 0);
      if (r <= 0) break;
      got.append(buffer, std::size_t(r));
    }
    return got;
  }
  using Clock = std::chrono::steady_clock;

  int fd_;
};

}  // namespace testing_support
