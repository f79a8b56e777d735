// SPDX-License-Identifier: GPL-3.0-or-later
// The wire time of one six-byte command at COM2's line settings, as the
// machine's wiring may tune them, against which the benchmarks of
// SendCatCommand state what the program adds.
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

}  // namespace bench
