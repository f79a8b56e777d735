// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for a condition that another process brings about: looked at
// again and again until it holds or the time is up, never a sleep alone.
#pragma once

#include <chrono>
#include <thread>

namespace harness {

// Waits until `done` holds, looking every 10 ms; whether it came to hold.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace harness
