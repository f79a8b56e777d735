// SPDX-License-Identifier: GPL-3.0-or-later
// The command block and the command step.
#include "cat/cat_command.h"

#include <cmath>
#include <utility>

#include "platform/failures/failure.h"
#include "platform/line/wire/serial_settings.h"
#include "platform/numbers/number_text.h"

namespace cat {

float clampedFrequency(float frequency) {
  // Both comparisons are false for a NaN, which would otherwise reach the
  // encoder as the text "NaN" and put garbage on the line.
  if (std::isnan(frequency)) return kLowestFrequency;
  if (frequency > kHighestFrequency) frequency = kHighestFrequency;
  if (frequency < kLowestFrequency) frequency = kLowestFrequency;
  return frequency;
}

std::string eightDigits(float frequency) {
  // Cut from the text rather than computed, so the digits are exactly what
  // the display shows for the same single.
  std::string text = platform::numberDigits(frequency);
  if (text.find('.') == std::string::npos) text += '.';
  const std::string padded = "000" + text + "00000";
  const std::size_t point = padded.find('.');
  return padded.substr(point - 3, 3) + padded.substr(point + 1, 5);
}

std::array<std::uint8_t, 5> EncodeCatBlock(float frequency, std::uint8_t opcode) {
  const std::string d = eightDigits(clampedFrequency(frequency));
  auto pair = [&d](int first) {
    return BcdLookup[static_cast<std::size_t>(10 * (d[first] - '0') + (d[first + 1] - '0'))];
  };
  // P1 = d1d2 .. P4 = d7d8; least significant pair first.
  return {pair(6), pair(4), pair(2), pair(0), opcode};
}

CatLink::CatLink(std::string devicePath, platform::WirePace pace,
                 const platform::LineTuning& tuning)
    : port_(std::move(devicePath), kCom2OpenString, pace, tuning) {}

void CatLink::SendCatCommand(float& frequency, std::uint8_t opcode) {
  frequency = clampedFrequency(frequency);
  const std::array<std::uint8_t, 5> block = EncodeCatBlock(frequency, opcode);
  const std::array<std::uint8_t, 6> line = {block[0], block[1], block[2],
                                            block[3], block[4], kCarriageReturn};
  if (quietUntil_) {
    platform::sleepUntil(*quietUntil_);
    quietUntil_.reset();
  }
  try {
    port_.send(line);
  } catch (const platform::DeviceFailure& failure) {
    if (failure.bytesOut() == platform::BytesOut::Part)
      quietUntil_ = std::chrono::steady_clock::now() + kQuietAfterCut;
    throw;
  }
  if (opcode == kSetFrequency) lastSetHz_ = std::stol(eightDigits(frequency)) * 10;
}

}  // namespace cat
