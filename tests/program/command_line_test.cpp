// SPDX-License-Identifier: GPL-3.0-or-later
// The program's options: what each command line asks for, and what is refused.
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using program::CommandLine;
using program::ParseCommandLine;

// Puts a program name in front, since the parser is given argv as main gets it; the cases then
// list only what follows. The vector is taken by value, so the insertion leaves the caller's list
// alone. {"--rigctld", "4533"} goes in as three arguments.
std::variant<CommandLine, std::string> Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ft757");
  return ParseCommandLine(int(args.size()), args.data());
}

struct Accepted {
  std::vector<const char*> args;
  const char* host;  // nullptr: no daemon
  int port;
};

TEST(CommandLine, AcceptedForms) {
  const Accepted cases[] = {
      {{}, nullptr, 0},
      {{"--rigctld"}, "127.0.0.1", 4532},
      {{"--rigctld", "4533"}, "127.0.0.1", 4533},
      {{"--rigctld=4533"}, "127.0.0.1", 4533},
      {{"--rigctld", "0.0.0.0:4532"}, "0.0.0.0", 4532},
      {{"--rigctld", "[::1]:4534"}, "::1", 4534},
      {{"--rigctld", "--help"}, "127.0.0.1", 4532},
  };
  for (const Accepted& c : cases) {
    auto parsed = Parse(c.args);
    // The message reads the error text only when the check fails; on success the variant holds no
    // string and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << std::get<std::string>(parsed);
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (!c.host) {
      EXPECT_FALSE(line.rigctld);
      continue;
    }
    // Stops here if there is no daemon, as the next lines dereference the optional.
    ASSERT_TRUE(line.rigctld) << c.host;
    EXPECT_EQ(line.rigctld->host, c.host);
    EXPECT_EQ(line.rigctld->port, c.port);
  }
  EXPECT_TRUE(std::get<CommandLine>(Parse({"--help"})).help);
  EXPECT_FALSE(std::get<CommandLine>(Parse({"--help"})).version);
  EXPECT_TRUE(std::get<CommandLine>(Parse({"--version"})).version);
  EXPECT_FALSE(std::get<CommandLine>(Parse({"--version"})).help);
}

TEST(CommandLine, RefusedForms) {
  // Ports 0 and 65536 lie just outside 1 to 65535. An IPv6 address needs brackets as well as a
  // port, because ::1:4532 alone does not show where the address ends.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},
      {"--version=1"},
      {"-v"},
      {"extra"},
      {"--rigctld", "0"},
      {"--rigctld", "65536"},
      {"--rigctld", "x:4532"},
      {"--rigctld", "host.example:4532"},
      {"--rigctld", "[::1]"},
      {"--rigctld", "::1:4532"},
      {"--rigctld", "1.2.3:4532"},
  };
  for (const auto& args : cases) {
    auto parsed = Parse(args);
    EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << args.back();
  }
}

}  // namespace
