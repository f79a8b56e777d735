// SPDX-License-Identifier: GPL-3.0-or-later
// What one frame says and what is wrong with it: framing, packed BCD,
// opcode and, for set frequency, the radio's tuning range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "block_splitter.h"
#include "opcodes.h"

namespace radio {

// The range the radio tunes, in Hz: 0.5 to 29.99999 MHz, both included.
inline constexpr std::int64_t kLowestHz = 500'000;
inline constexpr std::int64_t kHighestHz = 29'999'990;

struct FrameReading {
  std::optional<std::uint8_t> opcodeByte;   // for a five-byte block
  std::optional<Opcode> opcode;             // when that byte is a known opcode
  std::optional<std::int64_t> frequencyHz;  // when all four parameter bytes are packed BCD
  std::vector<std::string> faults;          // empty: the radio carries it out
};

// Fault texts, fixed so that logs can be searched for them.
inline constexpr const char* kFaultShortBlock = "short block";
inline constexpr const char* kFaultUnknownOpcode = "unknown opcode";
inline constexpr const char* kFaultOutOfRange = "frequency out of range";
// Followed by the byte's position on the line, 1 to 4: "bad BCD in byte 2".
inline constexpr const char* kFaultBadBcd = "bad BCD in byte ";

FrameReading ReadFrame(const Frame& frame);

}  // namespace radio
