// SPDX-License-Identifier: GPL-3.0-or-later
// The program's options: what each command line asks for, and what is refused.
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using program::CommandLine;
using program::parseCommandLine;

// Checks the option parser through tables: each row is a command line with what must come back,
// either a CommandLine or the text of a refusal. The tests reach the parser through Parse, which
// puts a program name in front because argv holds it at index 0, so the rows list only what a user
// types. Parse takes its vector by value, so the insertion leaves the row untouched. The declared
// mode is also resolved against a device map, which needs a successful parse first.
std::variant<CommandLine, std::string> Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ft757");
  return parseCommandLine(int(args.size()), args.data());
}

struct Accepted {
  std::vector<const char*> args;
  const char* host;  // nullptr: no daemon
  // Not compared when host is null, so the 0 in the first row is only a filler.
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
    // The message is read only when the assertion fails, which is when the variant holds the
    // string; read on success, std::get would throw.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << std::get<std::string>(parsed);
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (!c.host) {
      EXPECT_FALSE(line.rigctld);
      continue;
    }
    // An ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(line.rigctld) << c.host;
    EXPECT_EQ(line.rigctld->host, c.host);
    EXPECT_EQ(line.rigctld->port, c.port);
  }
  EXPECT_TRUE(std::get<CommandLine>(Parse({"--help"})).help);
  EXPECT_FALSE(std::get<CommandLine>(Parse({"--help"})).version);
  EXPECT_TRUE(std::get<CommandLine>(Parse({"--version"})).version);
  EXPECT_FALSE(std::get<CommandLine>(Parse({"--version"})).help);
}

// The mode on the radio's panel: Hamlib's name (in any case) and the passband,
// the mode's own unless given.
TEST(CommandLine, TheDeclaredMode) {
  // Names come back in capitals ("cw" as CW), a number after the comma replaces the mode's own
  // passband (USB,1800), and the last --mode wins: LSB, then FM, gives FM with 15000.
  const struct {
    std::vector<const char*> args;
    const char* name;  // nullptr: none declared
    long passbandHz;
  } cases[] = {
      {{}, nullptr, 0},
      {{"--rigctld"}, nullptr, 0},
      {{"--mode", "USB"}, "USB", 2400},
      {{"--mode=cw"}, "CW", 500},
      {{"--mode", "USB,1800", "--rigctld", "4533"}, "USB", 1800},
      {{"--rigctld", "--mode", "PKTUSB"}, "PKTUSB", 2400},
      {{"--mode", "LSB", "--mode", "FM"}, "FM", 15000},
  };
  for (const auto& c : cases) {
    auto parsed = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << std::get<std::string>(parsed);
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (!c.name) {
      EXPECT_FALSE(line.mode);
      continue;
    }
    ASSERT_TRUE(line.mode) << c.name;
    EXPECT_EQ(line.mode->name, c.name);
    EXPECT_EQ(line.mode->passbandHz, c.passbandHz);
  }
  // --rigctld takes no mode for its port.
  const CommandLine both = std::get<CommandLine>(Parse({"--rigctld", "--mode", "AM"}));
  EXPECT_EQ(both.rigctld->port, 4532);
  EXPECT_EQ(both.mode->name, "AM");
}

TEST(CommandLine, ABadModeIsRefusedWithWhy) {
  // Unlike --rigctld, --mode takes the next word even if it looks like an option. "--mode=" is an
  // empty name, refused differently from a --mode with nothing after it.
  const struct {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--mode"}, "--mode needs a mode: USB, LSB, CW, AM, FM, PKTUSB, PKTLSB, RTTY"},
      {{"--mode", "FOO"},
       "--mode: \"FOO\" is not one of USB, LSB, CW, AM, FM, PKTUSB, PKTLSB, RTTY"},
      {{"--mode="}, "--mode: \"\" is not one of USB, LSB, CW, AM, FM, PKTUSB, PKTLSB, RTTY"},
      {{"--mode", "--rigctld"},
       "--mode: \"--rigctld\" is not one of USB, LSB, CW, AM, FM, PKTUSB, PKTLSB, RTTY"},
      {{"--mode", "USB,2k4"},
       "--mode: \"USB,2k4\": the passband after the comma is a whole number of Hz up to 999999"},
      {{"--modes", "USB"}, "unknown option: --modes"},
  };
  for (const auto& c : cases) {
    auto parsed = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.message;
    EXPECT_EQ(std::get<std::string>(parsed), c.message);
  }
}

// --mode over the device map's MODE; a MODE that is no mode is refused with
// its file and line, --mode or not.
TEST(CommandLine, TheDeclaredModeOverTheDeviceMaps) {
  platform::DeviceMap map;
  // Holds the map by reference, so each call sees what the lines before it set.
  const auto of = [&](std::vector<const char*> args) {
    return program::declaredModeOf(std::get<CommandLine>(Parse(args)), map);
  };
  using Declared = std::optional<rigctl::DeclaredMode>;
  EXPECT_EQ(std::get<Declared>(of({})), std::nullopt);
  EXPECT_EQ(std::get<Declared>(of({"--mode", "LSB"})), (rigctl::DeclaredMode{"LSB", 2400}));

  map.file = "/home/op/.config/ft757/devices";
  map.mode = "CW,600";
  map.modeLine = 2;
  EXPECT_EQ(std::get<Declared>(of({})), (rigctl::DeclaredMode{"CW", 600}));
  EXPECT_EQ(std::get<Declared>(of({"--mode", "USB"})), (rigctl::DeclaredMode{"USB", 2400}));

  map.mode = "CWR";
  const std::string refused =
      "/home/op/.config/ft757/devices:2: MODE: \"CWR\" is not one of "
      "USB, LSB, CW, AM, FM, PKTUSB, PKTLSB, RTTY";
  EXPECT_EQ(std::get<std::string>(of({})), refused);
  EXPECT_EQ(std::get<std::string>(of({"--mode", "USB"})), refused);
}

TEST(CommandLine, RefusedForms) {
  // Ports 0 and 65536 lie just outside 1 to 65535. A host must be a numeric address, so names and
  // the three-part 1.2.3 fail, and an IPv6 address needs both its brackets and a port.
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
    // Names the row by its last word; back() needs a row that is not empty.
    EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << args.back();
  }
}

}  // namespace
