// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/wire/paced_send.h"

#include <algorithm>

namespace platform {

void sendPaced(const SerialSettings& settings, WirePace pace, std::span<const std::uint8_t> bytes,
               const PacedLine& line) {
  if (pace == WirePace::Skip) {
    line.put(bytes);
    return;
  }
  const auto gap = std::chrono::milliseconds(settings.byteGapMs);
  const std::size_t piece = gap.count() > 0 ? 1 : bytes.size();
  const auto started = line.now();
  std::size_t sent = 0;
  do {
    const std::size_t n = std::min(piece, bytes.size() - sent);
    line.put(bytes.subspan(sent, n));
    sent += n;
    auto until = started + wireTime(settings, sent);
    // A character held up on its way (a loaded machine, a slow adapter) still
    // has its whole pause after it.
    if (gap.count() > 0) until = std::max<PacedLine::Clock::time_point>(until, line.now() + gap);
    line.waitUntil(until);
  } while (sent < bytes.size());
}

}  // namespace platform
