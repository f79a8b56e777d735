// SPDX-License-Identifier: GPL-3.0-or-later
// The wait that keeps the radio's pace on every form of the line.
#include <cerrno>
#include <ctime>

#include "platform/line/wire/serial_settings.h"

namespace platform {

void sleepUntil(std::chrono::steady_clock::time_point when) {
  const auto sinceEpoch = when.time_since_epoch();
  timespec ts{};
  ts.tv_sec =
      static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
  ts.tv_nsec = static_cast<long>((sinceEpoch - std::chrono::seconds(ts.tv_sec)).count());
  // steady_clock is CLOCK_MONOTONIC on Linux.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace platform
