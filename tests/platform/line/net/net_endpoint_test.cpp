// SPDX-License-Identifier: GPL-3.0-or-later
// The network names COM2 may be given, and the names that stay device paths.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/failures/failure.h"
#include "platform/line/net/net_endpoint.h"

namespace {

using platform::NetEndpoint;
using platform::NetProtocol;

TEST(NetEndpoint, HostsByNameAndByAddress) {
  const struct {
    const char* name;
    NetEndpoint expected;
  } cases[] = {
      {"rfc2217:shack-pi:3001", {NetProtocol::Rfc2217, "shack-pi", "3001"}},
      {"tcp:127.0.0.1:3001", {NetProtocol::Tcp, "127.0.0.1", "3001"}},
      {"tcp:[::1]:3001", {NetProtocol::Tcp, "::1", "3001"}},
      {"rfc2217:[fe80::1%eth0]:65535", {NetProtocol::Rfc2217, "fe80::1%eth0", "65535"}},
      {"tcp:radio.example.org:1", {NetProtocol::Tcp, "radio.example.org", "1"}},
      // The URL forms of serial tools: rfc2217:// and socket:// for raw TCP.
      {"rfc2217://shack-pi:3757", {NetProtocol::Rfc2217, "shack-pi", "3757"}},
      {"socket://127.0.0.1:3757", {NetProtocol::Tcp, "127.0.0.1", "3757"}},
      {"rfc2217://[::1]:3757", {NetProtocol::Rfc2217, "::1", "3757"}},
      {"socket://[fe80::1%eth0]:1", {NetProtocol::Tcp, "fe80::1%eth0", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<NetEndpoint> parsed = platform::parseNetEndpoint(c.name);
    // An assertion rather than an expectation, because the next line dereferences the optional; a
    // failure here leaves the test with the later cases untried.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.expected);
  }
}

// An empty result, not an exception, marks a name as no endpoint. The prefix must open the name in
// lower case, and "socket" counts only with its two slashes, so "socket:host:1" stays a path.
TEST(NetEndpoint, DevicePathsAreNoEndpoints) {
  for (const char* path :
       {"/dev/ttyUSB0", "/tmp/radio", "com2", "TCP:host:1", "./tcp:host:1", "rfc2217", "udp:host:1",
        "socket:host:1", "RFC2217://host:1", "/dev/rfc2217://host:1"}) {
    EXPECT_FALSE(platform::parseNetEndpoint(path).has_value()) << path;
  }
}

TEST(NetEndpoint, MalformedEndpointsAreBadFileNames) {
  for (const char* name :
       {"tcp:", "tcp:host", "tcp:host:", "tcp::3001", "tcp:host:0", "tcp:host:65536",
        "tcp:host:30x1", "tcp:host:-1", "tcp:::1:3001", "tcp:[::1]3001", "tcp:[::1:3001",
        "tcp:[]:3001", "rfc2217:host:3001:4", "tcp:my host:3001", "tcp:a/b:3001",
        // URLs with nothing usable, or with more than a host and a port.
        "rfc2217://", "socket://", "rfc2217://host", "socket://host:", "rfc2217://:3757",
        "rfc2217:///host:3757", "rfc2217://host:3757/", "socket://host:3757/dev/ttyS0",
        "rfc2217://host:3757?logging=debug", "socket://host:3757#radio", "socket://me@host:3757",
        "rfc2217://[::1]3757", "socket://[::1:3757", "socket://::1:3757", "tcp://host:3757",
        "rfc2217://host:0", "socket://host:65536"}) {
    SCOPED_TRACE(name);
    try {
      platform::parseNetEndpoint(name);
      // Reached only if nothing was thrown; it does not stop the loop, so the remaining names are
      // still tried.
      ADD_FAILURE() << "accepted";
    } catch (const platform::Failure& f) {
      EXPECT_STREQ(f.what(), "Bad file name");
    }
  }
}

}  // namespace
