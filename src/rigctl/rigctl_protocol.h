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
#include <vector>

#include "rigctl/declared_mode.h"
#include "rigctl/rigctl_line.h"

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
std::optional<long> roundedSetHz(double hz);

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
// from the line. Each command is answered in turn, a set once the station
// has done it.
Answer respond(std::string_view line, Station& station);

// The same one command at a time, for a server that answers a set only once
// its block has gone out.
//
// The commands of a request line, as respond answers them: a line that
// cannot be read as requests is one command, kUnreadable.
std::vector<Request> commandsOf(std::string_view line);
// What stands for a line that cannot be read as requests (control
// characters, bytes beyond ASCII, too long): a command of no name, answered
// "invalid".
inline const Request kUnreadable{};
// Whether the command asks to quit: answered RPRT 0, and nothing after it.
bool quits(const Request& r);
// For a set of the frequency that the station is to do, the Hz (rounded);
// none for any other command and for a set answered "invalid" at once.
std::optional<long> setHz(const Request& r);
// The answer to such a set once the station has done it: in the short form
// the code alone, the same for every set.
std::string setAnswer(const Request& r, Station::SetResult result);
// A command's answer now (a set: done by the station at once).
std::string answerNow(const Request& r, Station& station);

// The capabilities block that clients read when they open the rig.
std::string dumpState();

}  // namespace rigctl
