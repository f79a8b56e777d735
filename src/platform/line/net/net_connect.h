// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP connection made within a time limit, name lookup included.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/line/net/net_socket.h"

namespace platform {

// A connected, non-blocking socket with TCP_NODELAY set (each block leaves at
// once), to the first address of `host` that takes the connection. Fails with
// "Device unavailable" when the name does not resolve, every address refuses,
// or `deadline` passes first.
int connectWithin(const std::string& host, const std::string& port,
                  std::chrono::steady_clock::time_point deadline);

// How the network line reaches its far end and keeps its time: the system's
// sockets and clock, or a far end and a clock in memory for a test.
class NetDialer {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~NetDialer() = default;
  // Fails as connectWithin does.
  virtual std::unique_ptr<NetStream> connect(const std::string& host, const std::string& port,
                                             Clock::time_point deadline) = 0;
  virtual Clock::time_point now() = 0;
  virtual void sleepUntil(Clock::time_point when) = 0;
};

// The system's: connectWithin, the steady clock and sleepUntil. It holds no
// state, so one serves every line.
NetDialer& systemDialer();

}  // namespace platform
