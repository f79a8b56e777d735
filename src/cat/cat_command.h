// SPDX-License-Identifier: GPL-3.0-or-later
// The command sender: the five-byte C.A.T. block (four packed-BCD frequency
// bytes, least significant pair first, and an opcode), and `SendCatCommand`,
// the one operation that talks to the radio.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cat/radio_range.h"
#include "platform/line/serial.h"

namespace cat {

// Opcodes, the last byte of a block.
inline constexpr std::uint8_t kSetFrequency = 0x0A;
inline constexpr std::uint8_t kSplitToggle = 0x01;
inline constexpr std::uint8_t kMemoryVfoSwap = 0x02;
inline constexpr std::uint8_t kDialLockToggle = 0x04;
inline constexpr std::uint8_t kVfoSwap = 0x05;
inline constexpr std::uint8_t kClarifierToggle = 0x09;

// Every block leaves the port followed by this byte.
inline constexpr std::uint8_t kCarriageReturn = 0x0D;

// How COM2 is opened for every command.
inline constexpr std::string_view kCom2OpenString = "COM2:4800,n,8,1,RS,DS,CD";

// Entry n is the packed BCD form of n (0..99): 16 * (n / 10) + n % 10.
inline constexpr std::array<std::uint8_t, 100> BcdLookup = [] {
  std::array<std::uint8_t, 100> table{};
  for (int n = 0; n < 100; ++n) table[n] = static_cast<std::uint8_t>(16 * (n / 10) + n % 10);
  return table;
}();

// The frequency brought into range, comparing in single precision. A value
// that is not a number becomes the lowest frequency, so it never reaches
// the encoder.
float clampedFrequency(float frequency);

// The eight digits d1..d8 of a frequency in units of 10 Hz, cut from its
// number text (rounded to seven significant digits, then cut, not rounded,
// after the fifth decimal place).
std::string eightDigits(float frequency);

// The five block bytes P4 P3 P2 P1 opcode for a frequency inside the range
// (one outside it is clamped first, so every digit pair is valid).
std::array<std::uint8_t, 5> EncodeCatBlock(float frequency, std::uint8_t opcode);

// The radio's end of the program: COM2 and the command step.
class CatLink {
 public:
  // COM2 wired to `devicePath`, its line tuned as the machine's wiring asks.
  explicit CatLink(std::string devicePath, platform::WirePace pace = platform::WirePace::Wait,
                   const platform::LineTuning& tuning = {});

  // Clamps `frequency` in place, then sends its block and a carriage return;
  // returns when the bytes are out and the port is closed. A failure of COM2
  // is the port's DeviceFailure. After one that cut a block short, the next
  // block waits until the line has been quiet for kQuietAfterCut.
  void SendCatCommand(float& frequency, std::uint8_t opcode);

  // The frequency in Hz that the last set-frequency block carried (a
  // multiple of 10), once one has been sent.
  std::optional<long> lastSetFrequencyHz() const { return lastSetHz_; }

  // How long the radio's receiver must hear nothing to let go of a block it
  // took only part of, so that the next block does not run on into it.
  static constexpr std::chrono::milliseconds kQuietAfterCut{100};

 private:
  platform::SerialPort port_;
  std::optional<long> lastSetHz_;
  std::optional<std::chrono::steady_clock::time_point> quietUntil_;
};

}  // namespace cat
