// SPDX-License-Identifier: GPL-3.0-or-later
// A window's own table of frequencies, the state every window that talks to
// the radio keeps for itself: the slots, the single-precision index that
// selects the current one, and the opcode of the next command.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace cat {

template <std::size_t Slots>
struct FrequencySlots {
  std::array<float, Slots> freq{};
  float index = 0;          // a single, as the window stores it
  std::uint8_t opcode = 0;  // the last byte of the next block; 0 until one is stored

  // The slot the index selects: rounded to the nearest whole number (a half
  // away from zero) and held inside the table; held first, so that no index
  // is too large to round (and one that is not a number selects slot 0).
  float& current() { return freq[slot()]; }
  const float& current() const { return freq[slot()]; }

 private:
  std::size_t slot() const {
    constexpr float kLast = float(Slots - 1);
    if (!(index > 0)) return 0;
    return index < kLast ? std::size_t(std::lround(index)) : Slots - 1;
  }
};

}  // namespace cat
