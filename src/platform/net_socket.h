// A connected, non-blocking TCP socket, closed with its owner; every wait on
// it is bounded.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace platform {

class NetSocket {
 public:
  using Clock = std::chrono::steady_clock;

  explicit NetSocket(int fd) : fd_(fd) {}
  ~NetSocket();
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  enum class Read { Open, Ended };
  // Appends what has arrived, without waiting. Ended once the far end has
  // closed or reset the connection (what it sent before is still appended).
  Read readAvailable(std::string& into);

  // Whether bytes (or the end) arrived before `until`.
  bool waitReadable(Clock::time_point until);

  // Every byte, waiting for room until `deadline` at most; false when the
  // connection refused them or the time ran out.
  bool writeAll(std::string_view bytes, Clock::time_point deadline);

 private:
  int fd_;
};

}  // namespace platform
