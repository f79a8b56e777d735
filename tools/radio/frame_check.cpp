// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_check.h"

#include <span>

#include "bcd_frequency.h"

namespace radio {

// Turns a frame into its opcode, frequency and fault texts. A short block ends the reading at
// once, because the fixed positions used afterwards need five bytes. Otherwise faults add up, so
// one block can report both bad BCD and an unknown opcode.
FrameReading ReadFrame(const Frame& frame) {
  FrameReading reading;
  if (frame.kind == FrameKind::ShortBlock) {
    reading.faults.push_back(kFaultShortBlock);
    return reading;
  }

  const std::uint8_t opcodeByte = frame.bytes[4];
  reading.opcodeByte = opcodeByte;
  reading.opcode = OpcodeFromByte(opcodeByte);
  const BcdFrequency bcd =
      DecodeBcdFrequency(std::span<const std::uint8_t, 4>(frame.bytes.data(), 4));
  if (bcd.badByte >= 0) {
    // badByte counts from 0, the text from 1: badByte 1 gives "bad BCD in byte 2".
    reading.faults.push_back(kFaultBadBcd + std::to_string(bcd.badByte + 1));
  } else {
    reading.frequencyHz = bcd.hz;
  }
  if (!reading.opcode) reading.faults.push_back(kFaultUnknownOpcode);
  // Toggles carry the frequency too, but the radio does not tune to it.
  if (reading.opcode == Opcode::SetFrequency && reading.frequencyHz &&
      (*reading.frequencyHz < kLowestHz || *reading.frequencyHz > kHighestHz)) {
    reading.faults.push_back(kFaultOutOfRange);
  }
  return reading;
}

}  // namespace radio
