// SPDX-License-Identifier: GPL-3.0-or-later
// A connected, non-blocking TCP socket, closed with its owner; every wait on
// it is bounded.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace platform {

// What the network line reads and writes: a socket, or bytes in memory for a
// test that plays the far end without the network.
class NetStream {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~NetStream() = default;

  // The most one read appends.
  static constexpr std::size_t kMaxRead = 64 * 1024;

  enum class Read { Open, Ended };
  // Appends what has arrived, up to kMaxRead, without waiting. Ended once the far end has
  // closed or reset the connection (what it sent before is still appended).
  virtual Read readAvailable(std::string& into) = 0;

  // Whether bytes (or the end) arrived before `until`.
  virtual bool waitReadable(Clock::time_point until) = 0;

  // Every byte, waiting for room until `deadline` at most; false when the
  // connection refused them or the time ran out.
  virtual bool writeAll(std::string_view bytes, Clock::time_point deadline) = 0;
};

class NetSocket : public NetStream {
 public:
  explicit NetSocket(int fd) : fd_(fd) {}
  ~NetSocket() override;
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  Read readAvailable(std::string& into) override;
  bool waitReadable(Clock::time_point until) override;
  bool writeAll(std::string_view bytes, Clock::time_point deadline) override;

 private:
  int fd_;
};

}  // namespace platform
