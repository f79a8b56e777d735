// SPDX-License-Identifier: GPL-3.0-or-later
// How the terminal back end reads its input: bytes read and decoded here
// (byte_input.h, everywhere but the Linux console) or what curses reads
// (curses_input.h, the console, for the mouse of gpm). Either way the
// decoded events join the back end's queue.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>

namespace platform {

// Bytes of an escape sequence that arrive later than this are not part of it.
inline constexpr int kSequenceGapMs = 25;

class InputReader {
 public:
  virtual ~InputReader() = default;
  // Reads what input there is, waiting up to timeoutMs (-1: no limit) for it.
  // False when that time passed with nothing read.
  virtual bool readMore(int timeoutMs) = 0;
  // Reads and decodes all input already there, without waiting.
  virtual void readWaiting() = 0;
  // Whether input is read but not yet decoded into events.
  virtual bool partPending() const = 0;
};

// Milliseconds left until `t`, at least 0.
inline int msUntil(std::chrono::steady_clock::time_point t) {
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(t - std::chrono::steady_clock::now()).count();
  return left > 0 ? int(std::min<long long>(left, INT_MAX)) : 0;
}

}  // namespace platform
