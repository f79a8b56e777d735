// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's command line:
//   ft757-radio [--link PATH] [--log FILE] [--json FILE] [--gameport PATH]
//   ft757-radio --help | --version
// Values may follow as the next word or after "=" ("--link=PATH").
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace radio {

struct Options {
  std::string linkPath;      // empty: print the slave's path instead
  std::string logPath;       // empty: standard output
  std::string jsonPath;      // empty: no JSON log
  std::string gamePortPath;  // empty: no S-meter on a game port FIFO
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  Options options;
  std::string error;  // for Error: what was wrong, e.g. "unknown option '--foo'"
};

// `args` without the program name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string_view HelpText();

// "ft757-radio VERSION" and a newline.
std::string_view VersionText();

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // could not start: pty, link or log files
inline constexpr int kExitUsage = 2;

}  // namespace radio
