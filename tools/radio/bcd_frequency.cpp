// SPDX-License-Identifier: GPL-3.0-or-later
#include "bcd_frequency.h"

namespace radio {

bool IsPackedBcd(std::uint8_t byte) {
  return (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
}

BcdFrequency DecodeBcdFrequency(std::span<const std::uint8_t, 4> bytes) {
  BcdFrequency result;
  for (int i = 0; i < 4; ++i) {
    if (!IsPackedBcd(bytes[static_cast<std::size_t>(i)])) {
      result.badByte = i;
      return result;
    }
  }
  std::int64_t tensOfHz = 0;
  // Most significant pair first, so that each step shifts by two digits.
  for (int i = 3; i >= 0; --i) {
    const std::uint8_t b = bytes[static_cast<std::size_t>(i)];
    tensOfHz = tensOfHz * 100 + (b >> 4) * 10 + (b & 0x0F);
  }
  result.hz = tensOfHz * 10;
  return result;
}

}  // namespace radio
