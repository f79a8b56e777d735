// SPDX-License-Identifier: GPL-3.0-or-later
// The C.A.T. opcodes this radio understands, and the byte that ends a block on the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace radio {

enum class Opcode : std::uint8_t {
  SplitToggle = 0x01,
  MemoryVfoSwap = 0x02,
  DialLockToggle = 0x04,
  VfoSwap = 0x05,
  ClarifierToggle = 0x09,
  SetFrequency = 0x0A,
};

// Follows a block where the sender writes one. 0x0D is neither packed BCD
// nor an opcode, so it can always be told apart from block bytes.
inline constexpr std::uint8_t kCarriageReturn = 0x0D;

// Five bytes make a block: four parameter bytes and the opcode.
inline constexpr std::size_t kBlockSize = 5;

// The opcode of a byte, or nothing for an unknown one.
std::optional<Opcode> OpcodeFromByte(std::uint8_t byte);

// The command's name as the log shows it, e.g. "set frequency".
std::string_view OpcodeName(Opcode opcode);

}  // namespace radio
