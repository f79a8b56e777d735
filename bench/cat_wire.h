// SPDX-License-Identifier: GPL-3.0-or-later
// The wire time of one six-byte command at COM2's line settings, as the
// machine's wiring may tune them, read from the program's own line: against
// it the benchmarks state what the program adds to a command, and from it how
// many blocks a second the line takes (80 at 8N1 with the bytes back to back).
#pragma once

#include <chrono>

#include "cat/cat_command.h"
#include "platform/line/serial.h"

namespace bench {

inline double WireSeconds(const platform::LineTuning& tuning = {}) {
  const platform::SerialSettings line =
      platform::tuned(platform::parseOpenString(cat::kCom2OpenString), tuning);
  return std::chrono::duration<double>(platform::wireTime(line, 6)).count();
}
inline double WireMs(const platform::LineTuning& tuning = {}) {
  return WireSeconds(tuning) * 1000;
}
inline double LineBlocksPerSecond(const platform::LineTuning& tuning = {}) {
  return 1 / WireSeconds(tuning);
}

}  // namespace bench
