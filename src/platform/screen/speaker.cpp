// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/speaker.h"

#include <cmath>

#include "platform/failures/failure.h"

namespace platform {
namespace {
// Flushes the console, then rings the terminal's bell or plays a range-checked tone.
constexpr double kTicksPerSecond = 18.2;
}  // namespace

void Speaker::beep() {
  console_.flush();
  console_.terminal().bell();
}

void Speaker::sound(int hertz, double ticks) {
  // The negated range test also rejects a NaN length.
  if (hertz < 37 || hertz > 32767 || !(ticks >= 0 && ticks <= 65535)) {
    throw Failure(message::kIllegalFunctionCall);
  }
  console_.flush();
  // 9.1 ticks become 500 ms.
  console_.terminal().tone(hertz, static_cast<int>(std::lround(ticks * 1000 / kTicksPerSecond)));
}

}  // namespace platform
