// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_text.h"

#include <cstdio>

namespace radio {

// Formats bytes, frequencies, gaps and fault lists for the logs. HexBytes builds on HexByte, and
// like JoinFaults it writes a separator only once there is text before it, so an empty list gives
// an empty string.
std::string HexByte(std::uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += HexByte(b);
  }
  return text;
}

std::string MegahertzText(std::int64_t hz) {
  // Integer arithmetic, so that no digit is ever rounded.
  const char* sign = hz < 0 ? "-" : "";
  const std::int64_t magnitude = hz < 0 ? -hz : hz;
  char text[32];
  // 14250000 splits into 14 and 250000, cut to 25000: "14.25000". The sign is printed apart
  // because a whole part of 0 would lose it: -500000 gives "-0.50000".
  std::snprintf(text, sizeof text, "%s%lld.%05lld", sign,
                static_cast<long long>(magnitude / 1'000'000),
                static_cast<long long>(magnitude % 1'000'000 / 10));
  return text;
}

long long GapMs(std::chrono::steady_clock::duration gap) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(gap).count();
}

std::string JoinFaults(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) {
    if (!text.empty()) text += "; ";
    text += f;
  }
  return text;
}

}  // namespace radio
