// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency of a C.A.T. block: four packed-BCD parameter bytes, least
// significant pair first, counting in units of 10 Hz.
#pragma once

#include <cstdint>
#include <span>

namespace radio {

// Both nibbles are decimal digits (0x00..0x99 with no nibble above 9).
bool IsPackedBcd(std::uint8_t byte);

struct BcdFrequency {
  std::int64_t hz = 0;  // valid only when badByte is -1
  int badByte = -1;     // index 0..3 of the first byte that is not packed BCD
};

// Reads the four parameter bytes as the radio does: byte 0 holds the
// hundreds and tens of Hz, byte 3 the hundreds and tens of MHz.
BcdFrequency DecodeBcdFrequency(std::span<const std::uint8_t, 4> bytes);

}  // namespace radio
