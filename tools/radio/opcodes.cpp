// SPDX-License-Identifier: GPL-3.0-or-later
#include "opcodes.h"

#include <array>
#include <utility>

namespace radio {
namespace {

// Keeps the known opcodes and their log names in one table that serves both lookups, so a byte is
// recognised and named from the same entry.
constexpr std::array<std::pair<Opcode, std::string_view>, 6> kOpcodes = {{
    {Opcode::SplitToggle, "split toggle"},
    {Opcode::MemoryVfoSwap, "memory/VFO swap"},
    {Opcode::DialLockToggle, "dial lock toggle"},
    {Opcode::VfoSwap, "VFO swap"},
    {Opcode::ClarifierToggle, "clarifier toggle"},
    {Opcode::SetFrequency, "set frequency"},
}};

}  // namespace

std::optional<Opcode> OpcodeFromByte(std::uint8_t byte) {
  for (const auto& [opcode, name] : kOpcodes) {
    if (static_cast<std::uint8_t>(opcode) == byte) return opcode;
  }
  return std::nullopt;
}

std::string_view OpcodeName(Opcode opcode) {
  for (const auto& [op, name] : kOpcodes) {
    if (op == opcode) return name;
  }
  // Every enumerator has an entry, so only a value cast from some other number gets here.
  return "";
}

}  // namespace radio
