// SPDX-License-Identifier: GPL-3.0-or-later
// The program's few options. Without any it is the program as it always was;
// `--rigctld` serves station software the rig daemon's protocol, and `--mode`
// says which mode the radio's front panel is set to, for the daemon to report.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/line/device_map.h"
#include "rigctl/declared_mode.h"

namespace program {

struct Endpoint {
  std::string host;  // an IPv4 or IPv6 address
  int port = 0;
};

inline constexpr const char* kRigctldHost = "127.0.0.1";
inline constexpr int kRigctldPort = 4532;

struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<Endpoint> rigctld;
  std::optional<rigctl::DeclaredMode> mode;
};

// The options, or what is wrong with them.
std::variant<CommandLine, std::string> parseCommandLine(int argc, const char* const* argv);

// The mode the operator declared: --mode's, else the device map's MODE, else
// none; what is wrong with MODE ("FILE:LINE: MODE: ...") when it is no mode.
std::variant<std::optional<rigctl::DeclaredMode>, std::string> declaredModeOf(
    const CommandLine& line, const platform::DeviceMap& map);

// [ADDR:]PORT, ADDR an IPv4 address or a bracketed IPv6 one; nullopt when bad.
std::optional<Endpoint> parseEndpoint(const std::string& text);

std::string usage();

// "ft757 VERSION" and a newline.
std::string versionText();

}  // namespace program
