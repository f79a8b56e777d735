// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/command_line.h"

#include <arpa/inet.h>

#include <cctype>

namespace program {
namespace {

// Turns the program's arguments into a CommandLine, or into a message that says what is wrong, and
// settles which declared mode applies. Endpoints go through parseEndpoint, which splits host from
// port and has each half checked here; modes go to the rigctl parser, whether they come from an
// option or from the device map. Parsing stops at the first bad argument, and a repeated option
// replaces the earlier value.
std::optional<int> portNumber(const std::string& text) {
  // Five digits at most keep std::stoi within int, so it cannot throw; 99999 still gets through
  // here and falls to the range check.
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  int port = std::stoi(text);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

bool isAddress(const std::string& host, int family) {
  // Sixteen bytes hold an IPv6 address, the larger of the two families.
  unsigned char buffer[16];
  return ::inet_pton(family, host.c_str(), buffer) == 1;
}

}  // namespace

std::optional<Endpoint> parseEndpoint(const std::string& text) {
  // Text without a colon is taken as a bare port on the default host.
  std::string host = kRigctldHost, port = text;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return std::nullopt;
    host = text.substr(1, close - 1);
    // In "[::1]:4532" the bracket closes at 4, so the host is the 3 characters from 1 and the port
    // starts at 6.
    port = text.substr(close + 2);
    if (!isAddress(host, AF_INET6)) return std::nullopt;
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
    // An unbracketed IPv6 address ends up here too and is refused: "::1" splits into host ":" and
    // port "1".
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (!isAddress(host, AF_INET)) return std::nullopt;
  }
  std::optional<int> number = portNumber(port);
  if (!number) return std::nullopt;
  return Endpoint{host, *number};
}

std::variant<CommandLine, std::string> parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--rigctld" || arg.rfind("--rigctld=", 0) == 0) {
      std::string value;
      // "--rigctld" has 9 characters, so a longer argument has its "=" at 9 and its value from 10;
      // "--rigctld=" gives an empty value and thus the default endpoint.
      if (arg.size() > 9) {
        value = arg.substr(10);
      } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("-", 0) != 0) {
        // The value is optional, so a following argument that starts with "-" is left for the loop
        // to read as an option.
        value = argv[++i];
      }
      if (value.empty()) {
        line.rigctld = Endpoint{kRigctldHost, kRigctldPort};
        continue;
      }
      line.rigctld = parseEndpoint(value);
      if (!line.rigctld) return "bad address for --rigctld: " + value;
    } else if (arg == "--mode" || arg.rfind("--mode=", 0) == 0) {
      std::string value;
      if (arg.size() > 6) {
        value = arg.substr(7);
      } else if (i + 1 < argc) {
        // Here a value is required, so the next argument is taken whatever it starts with.
        value = argv[++i];
      } else {
        return "--mode needs a mode: " + rigctl::declarableModes();
      }
      auto mode = rigctl::parseDeclaredMode(value);
      if (auto* why = std::get_if<std::string>(&mode)) return "--mode: " + *why;
      line.mode = std::get<rigctl::DeclaredMode>(mode);
    } else {
      return "unknown option: " + arg;
    }
  }
  return line;
}

std::variant<std::optional<rigctl::DeclaredMode>, std::string> declaredModeOf(
    const CommandLine& line, const platform::DeviceMap& map) {
  std::optional<rigctl::DeclaredMode> saved;
  // The map's mode is checked even when --mode overrides it, so a bad MODE is reported either way.
  if (!map.mode.empty()) {
    auto mode = rigctl::parseDeclaredMode(map.mode);
    if (auto* why = std::get_if<std::string>(&mode))
      return map.file + ":" + std::to_string(map.modeLine) + ": MODE: " + *why;
    saved = std::get<rigctl::DeclaredMode>(mode);
  }
  return line.mode ? line.mode : saved;
}

std::string usage() {
  return "usage: ft757 [--rigctld [[ADDR:]PORT]] [--mode MODE[,HZ]]\n"
         "       ft757 --help | --version\n"
         "\n"
         "Drives an FT-757 over its C.A.T. line (COM2) from the text screen.\n"
         "\n"
         "  --rigctld [[ADDR:]PORT]  serve station software the frequency by the rig\n"
         "                           daemon's protocol, on 127.0.0.1:4532 by default\n"
         "  --mode MODE[,HZ]         the mode the radio's front panel is set to, for the\n"
         "                           daemon to report: USB, LSB, CW, AM, FM, PKTUSB,\n"
         "                           PKTLSB or RTTY, and its passband in Hz\n"
         "  --help                   this text\n"
         "  --version                the program's version\n"
         "\n"
         "Which port is COM2, the keys of every screen and what each message means:\n"
         "see man ft757.\n";
}

std::string versionText() {
  return std::string("ft757 ") + FT757_VERSION + "\n";
}

}  // namespace program
