// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <array>
#include <cstdio>
#include <utility>

#include "signal_model.h"

namespace radio {
namespace {

using Field = std::string Options::*;

// Reads the command line into Options and supplies the help and version texts. Each option that
// takes a value is a row pairing its name with the field it sets, so one loop in ParseCommandLine
// serves them all, and a new one needs a row here and a larger array size. The help text ends up
// with one line per station of the signal model.
constexpr std::array<std::pair<std::string_view, Field>, 4> kValueOptions = {{
    {"--link", &Options::linkPath},
    {"--log", &Options::logPath},
    {"--json", &Options::jsonPath},
    {"--gameport", &Options::gamePortPath},
}};

ParsedCommandLine Error(std::string message) {
  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::Error;
  parsed.error = std::move(message);
  return parsed;
}

}  // namespace

// Goes through the words from left to right, so the first --help, --version or error decides and
// later words are not looked at. A repeated option keeps its last value. With no arguments the
// action stays Run and the options stay empty.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      parsed.action = ParsedCommandLine::Action::Help;
      return parsed;
    }
    if (arg == "--version") {
      parsed.action = ParsedCommandLine::Action::Version;
      return parsed;
    }
    // Without a "=" find gives npos and substr returns the whole word. Only the first "=" splits,
    // so "--log=a=b" gives the name "--log" and the value "a=b".
    const std::string_view name = arg.substr(0, arg.find('='));
    bool known = false;
    for (const auto& [option, field] : kValueOptions) {
      if (name != option) continue;
      known = true;
      std::string_view value;
      if (name.size() < arg.size()) {
        value = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        // Steps over the word it takes, or the outer loop would read the value as an argument of
        // its own. A leading dash does not matter here: "--log --json" logs to a file named
        // "--json".
        value = args[++i];
      }
      // Catches an option at the end of the line, "--link=" and an empty next word alike. An empty
      // field can therefore only mean that the option was not given.
      if (value.empty()) return Error("option '" + std::string(option) + "' needs a value");
      parsed.options.*field = std::string(value);
    }
    if (!known) {
      if (arg.starts_with("-")) return Error("unknown option '" + std::string(arg) + "'");
      return Error("unexpected argument '" + std::string(arg) + "'");
    }
  }
  return parsed;
}

namespace {

// "  14.25200 MHz  S9 +20 dB (reads 104)", one line per station.
std::string StationLines() {
  std::string lines;
  for (const Station& s : Stations()) {
    char line[80];
    // The temporary string lives until the call has returned, so the pointer from c_str() holds
    // while it is formatted.
    std::snprintf(line, sizeof line, "    %8.5f MHz  %-9s (reads %d)\n", double(s.hz) / 1e6,
                  std::string(s.what).c_str(), s.reading);
    lines += line;
  }
  return lines;
}

}  // namespace

std::string_view HelpText() {
  // Built on the first call and kept until the program ends, so the returned view stays valid; a
  // local string without static would leave it dangling.
  static const std::string text =
      "Usage: ft757-radio [--link PATH] [--log FILE] [--json FILE] [--gameport PATH]\n"
      "       ft757-radio --help | --version\n"
      "\n"
      "A stand-in FT-757 transceiver on a pseudo-terminal. It checks every C.A.T.\n"
      "block it receives (five bytes, with a carriage return after them or\n"
      "without one; packed BCD, a known opcode, 4800 bit/s 8N1 or 8N2 without flow\n"
      "control), keeps the radio's state and logs one line per block, with its\n"
      "line settings and the longest time between two of its bytes.\n"
      "\n"
      "  --link PATH   make the line reachable as PATH, a symbolic link to the\n"
      "                pseudo-terminal (an existing symbolic link is replaced, any\n"
      "                other file is left alone); removed at exit. Without it the\n"
      "                pseudo-terminal's path is printed on standard output.\n"
      "  --log FILE    write the readable log to FILE instead of standard output\n"
      "  --json FILE   also write one JSON object per line to FILE\n"
      "  --gameport PATH\n"
      "                play the radio's S-meter as a game-port interface would:\n"
      "                PATH becomes a FIFO of joystick events (struct js_event,\n"
      "                axis 0, about 50 a second) carrying the reading for the\n"
      "                frequency the radio is tuned to; give it to ft757 as\n"
      "                GAMEPORT. An existing FIFO is used, any other file is left\n"
      "                alone; a FIFO it made is removed at exit.\n"
      "  --help        show this help and exit\n"
      "  --version     show the version and exit\n"
      "\n"
      "The S-meter reads the noise floor (about 150, no signal) except near these\n"
      "steady signals, each full within 300 Hz and gone 1.5 kHz away:\n" +
      StationLines() +
      "\n"
      "Example: ft757-radio --link /tmp/radio --gameport /tmp/js0 &\n"
      "         COM2=/tmp/radio GAMEPORT=/tmp/js0 ft757\n"
      "\n"
      "SIGTERM, SIGINT or SIGHUP end it after a summary of the radio's state.\n"
      "Exit status: 0 on a normal end, 1 if it cannot start, 2 for a bad command line.\n";
  return text;
}

std::string_view VersionText() {
  // FT757_VERSION has to expand to a string literal, since neighbouring literals are joined when
  // compiling.
  return "ft757-radio " FT757_VERSION "\n";
}

}  // namespace radio
