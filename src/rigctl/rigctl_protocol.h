// SPDX-License-Identifier: GPL-3.0-or-later
// The network protocol of station software's rig daemon (request lines of one
// or more commands, each answered in turn, in short or extended form), as far
// as this radio can take part: the frequency can be set and read back, and the
// mode is the one the operator declared, if any; nothing else can be asked of
// a radio whose line only listens. Pure: no I/O, so every answer can be
// checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rigctl/declared_mode.h"

namespace rigctl {

// What the protocol needs of the program.
class Station {
 public:
  virtual ~Station() = default;
  enum class SetResult { Done, Rejected, LineFailed };
  // The frequency in Hz of the last set-frequency block sent to the radio.
  virtual std::optional<long> frequencyHz() = 0;
  // Tunes the radio to `hz`, a multiple of 10 inside the radio's range, as a
  // typed entry would; Rejected while a screen of its own drives the radio,
  // LineFailed when the radio's line failed the command (the program goes
  // on, and tells the user nothing of it).
  virtual SetResult setFrequencyHz(long hz) = 0;
  // The mode the operator said the front panel is set to; none: the mode is
  // not available, as the line cannot tell it.
  virtual std::optional<DeclaredMode> declaredMode() { return std::nullopt; }
};

// The frequency a set asks for, rounded to the nearest step of the radio's
// blocks (half a step rounds up) so that every band gets the same; none when
// it is not a number or the rounded value lies outside the radio's range
// (cat/radio_range.h).
std::optional<long> RoundedSetHz(double hz);

// Hamlib's return codes as the protocol carries them.
inline constexpr int kOk = 0;
inline constexpr int kInvalid = -1;
inline constexpr int kIoError = -6;
inline constexpr int kRejected = -9;
inline constexpr int kNotAvailable = -11;

struct Answer {
  std::string text;    // what goes back, line ends included (may be empty)
  bool close = false;  // the client asked to quit: answered, then closed
  int commands = 0;    // the commands answered, in the order of the line
};

// The answers to one request line (without its line end): one for each of its
// commands (see rigctl_line.h), up to a quit, which is answered and ends the
// line; a line with control characters or bytes beyond ASCII gets one
// "invalid" answer. A command's answer is at most 1 KiB (the extended
// capabilities block, the longest, is well under it) and the words it echoes
// from the line.
Answer Respond(std::string_view line, Station& station);

// The capabilities block that clients read when they open the rig.
std::string DumpState();

}  // namespace rigctl
