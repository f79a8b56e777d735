#include "options.h"

#include <array>
#include <utility>

namespace radio {
namespace {

using Field = std::string Options::*;

constexpr std::array<std::pair<std::string_view, Field>, 3> kValueOptions = {{
    {"--link", &Options::linkPath},
    {"--log", &Options::logPath},
    {"--json", &Options::jsonPath},
}};

ParsedCommandLine Error(std::string message) {
  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::Error;
  parsed.error = std::move(message);
  return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      parsed.action = ParsedCommandLine::Action::Help;
      return parsed;
    }
    const std::string_view name = arg.substr(0, arg.find('='));
    bool known = false;
    for (const auto& [option, field] : kValueOptions) {
      if (name != option) continue;
      known = true;
      std::string_view value;
      if (name.size() < arg.size()) {
        value = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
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

std::string_view HelpText() {
  return "Usage: ft757-radio [--link PATH] [--log FILE] [--json FILE] [--help]\n"
         "\n"
         "A stand-in FT-757 transceiver on a pseudo-terminal. It checks every C.A.T.\n"
         "block it receives (five bytes and a carriage return, packed BCD, a known\n"
         "opcode, 4800 bit/s 8N1 without flow control), keeps the radio's state and\n"
         "logs one line per block.\n"
         "\n"
         "  --link PATH   make the line reachable as PATH, a symbolic link to the\n"
         "                pseudo-terminal (an existing symbolic link is replaced, any\n"
         "                other file is left alone); removed at exit. Without it the\n"
         "                pseudo-terminal's path is printed on standard output.\n"
         "  --log FILE    write the readable log to FILE instead of standard output\n"
         "  --json FILE   also write one JSON object per line to FILE\n"
         "  --help        show this help and exit\n"
         "\n"
         "Example: ft757-radio --link /tmp/radio & COM2=/tmp/radio ft757\n"
         "\n"
         "SIGTERM, SIGINT or SIGHUP end it after a summary of the radio's state.\n"
         "Exit status: 0 on a normal end, 1 if it cannot start, 2 for a bad command line.\n";
}

}  // namespace radio
