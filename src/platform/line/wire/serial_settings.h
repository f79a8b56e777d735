// SPDX-License-Identifier: GPL-3.0-or-later
// What every form of the serial line shares: the settings a DOS-style open
// string asks for, what this machine's wiring of the port changes in them, and
// the time characters take on the wire.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

enum class Parity { None, Even, Odd, Mark, Space };

// What an open string asks for. Time-outs are in milliseconds; 0 means the
// line is not waited for at all.
struct SerialSettings {
  int port = 0;  // the n of COMn
  int baud = 0;
  Parity parity = Parity::None;
  int dataBits = 8;
  int stopBits = 1;
  bool rtsNeverRaised = false;  // RS
  int ctsTimeoutMs = 0;         // CS[n]
  int dsrTimeoutMs = 0;         // DS[n]
  int dcdTimeoutMs = 0;         // CD[n]
  // A pause after each character; never from an open string (see LineTuning).
  int byteGapMs = 0;

  // Start bit, data bits, parity bit and stop bits of one character.
  int bitsPerCharacter() const;
};

// What the machine's wiring of a port changes in the settings its open string
// asks for, for an interface or a radio that misses characters sent back to
// back with one stop bit: two stop bits, and a pause after each character.
// Without it the open string holds as it stands.
struct LineTuning {
  std::optional<int> stopBits = std::nullopt;  // 1 or 2; none: the open string's
  int byteGapMs = 0;                           // 0 to kMaxByteGapMs

  bool operator==(const LineTuning&) const = default;
};
inline constexpr int kMaxByteGapMs = 100;

// Parses e.g. "COM2:4800,n,8,1,RS,DS,CD". A malformed string, or one asking
// for something this port cannot do, fails with "Bad file name".
SerialSettings parseOpenString(std::string_view openString);

// The settings with the tuning put in. A tuning out of its bounds fails with
// "Bad file name", as an open string that asks for what cannot be done.
SerialSettings tuned(SerialSettings settings, const LineTuning& tuning);

// The time `byteCount` characters take on the wire at the settings' speed,
// each followed by its pause.
std::chrono::nanoseconds wireTime(const SerialSettings& settings, std::size_t byteCount);

// Sleeps until `when`, whatever signals arrive meanwhile.
void sleepUntil(std::chrono::steady_clock::time_point when);

// Whether a send also waits out the wire time on devices that have no wire
// (pty, FIFO, plain file, network). Only a benchmark of the send itself skips it.
enum class WirePace { Wait, Skip };

}  // namespace platform
