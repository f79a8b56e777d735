// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes as the tests print them: two upper-case hex digits and a blank each
// ("0A 0D "), so that a failure shows the bytes on the line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace testing_support {

inline std::string HexText(std::span<const std::uint8_t> bytes) {
  std::string text;
  char pair[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", b);
    text += pair;
  }
  return text;
}

}  // namespace testing_support
