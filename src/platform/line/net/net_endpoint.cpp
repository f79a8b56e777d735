// SPDX-License-Identifier: GPL-3.0-or-later
// The network names COM2 may be given.
#include "platform/line/net/net_endpoint.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/failures/failure.h"

namespace platform {
namespace {

// The URL forms first: "rfc2217:" is also the start of "rfc2217://".
constexpr std::array<std::pair<std::string_view, NetProtocol>, 4> kPrefixes = {{
    {"rfc2217://", NetProtocol::Rfc2217},
    {"socket://", NetProtocol::Tcp},
    {"rfc2217:", NetProtocol::Rfc2217},
    {"tcp:", NetProtocol::Tcp},
}};

[[noreturn]] void badName() {
  throw Failure(message::kBadFileName);
}

std::string portNumber(std::string_view text) {
  int port = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, port);
  if (text.empty() || ec != std::errc() || ptr != end || port < 1 || port > 65535) badName();
  return std::string(text);
}

}  // namespace

std::optional<NetEndpoint> parseNetEndpoint(std::string_view name) {
  NetEndpoint endpoint;
  std::string_view rest;
  bool found = false;
  for (const auto& [prefix, protocol] : kPrefixes) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    endpoint.protocol = protocol;
    rest = name.substr(prefix.size());
    found = true;
    break;
  }
  if (!found) return std::nullopt;

  std::string_view host;
  if (rest.substr(0, 1) == "[") {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos || rest.substr(close + 1, 1) != ":") badName();
    host = rest.substr(1, close - 1);
    rest.remove_prefix(close + 2);
  } else {
    // An IPv6 address must come in brackets, so the host holds no colon.
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) badName();
    host = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
  }
  // No host name holds these; in a URL they would start a path, a query, a
  // fragment or a user's name, none of which a serial port has.
  if (host.empty() || host.find_first_of(" \t/[]@?#") != std::string_view::npos) badName();
  endpoint.host = std::string(host);
  endpoint.port = portNumber(rest);
  return endpoint;
}

NetworkName networkNameOf(std::string_view name) {
  try {
    return parseNetEndpoint(name) ? NetworkName::WellFormed : NetworkName::None;
  } catch (const Failure&) {
    return NetworkName::Malformed;
  }
}

}  // namespace platform
