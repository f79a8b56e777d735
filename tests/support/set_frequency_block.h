// SPDX-License-Identifier: GPL-3.0-or-later
// The six bytes of a set-frequency command as the radio receives them, worked
// out from the frequency on their own (not by the program's encoder): four
// packed-BCD pairs of the frequency in 10 Hz units, the least significant
// first, opcode 0A, carriage return.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// The command for hz (a multiple of 10).
inline std::vector<std::uint8_t> SetBlock(long hz) {
  std::vector<std::uint8_t> b;
  for (long units = hz / 10, i = 0; i < 4; ++i, units /= 100)
    b.push_back(std::uint8_t((units % 100 / 10) << 4 | units % 10));
  b.push_back(0x0A);
  b.push_back(0x0D);
  return b;
}

// The frequency in Hz of a set-frequency command at b, or -1 for anything else.
inline long BlockHz(const std::uint8_t* b) {
  if (b[4] != 0x0A || b[5] != 0x0D) return -1;
  long hz = 0;
  for (int i = 3; i >= 0; --i) hz = hz * 100 + (b[i] >> 4) * 10 + (b[i] & 15);
  return hz * 10;
}

}  // namespace testing_support
