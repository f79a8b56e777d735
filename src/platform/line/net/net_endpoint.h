// SPDX-License-Identifier: GPL-3.0-or-later
// A COM2 that names a network endpoint instead of a device:
//   rfc2217:HOST:PORT   telnet with the COM-PORT-OPTION (the line set from here)
//   tcp:HOST:PORT       raw TCP (the line as the far end has it configured)
// or the same as URLs, the way serial tools such as pyserial write them:
//   rfc2217://HOST:PORT and socket://HOST:PORT
// Nothing may follow the port: no path, no query of options.
// HOST is a name, an IPv4 address or a bracketed IPv6 address ("tcp:[::1]:3001").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class NetProtocol { Rfc2217, Tcp };

struct NetEndpoint {
  NetProtocol protocol = NetProtocol::Tcp;
  std::string host;  // without brackets
  std::string port;  // decimal, 1..65535

  bool operator==(const NetEndpoint&) const = default;
};

// Nothing for a name without one of the prefixes (a device path). A name
// with a prefix but no usable host and port fails with "Bad file name".
std::optional<NetEndpoint> parseNetEndpoint(std::string_view name);

// The forms as a message tells them.
inline constexpr const char* kNetworkForms = "rfc2217://HOST:PORT or socket://HOST:PORT";

// A name as parseNetEndpoint sees it: none (a device path), a port served
// over the network, or a prefix without a usable host and port. Throws none.
enum class NetworkName { None, WellFormed, Malformed };
NetworkName networkNameOf(std::string_view name);

}  // namespace platform
