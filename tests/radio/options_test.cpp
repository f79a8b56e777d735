// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's command line.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "radio/options.h"

namespace {

using Action = radio::ParsedCommandLine::Action;

struct CommandLineCase {
  const char* name;
  std::vector<std::string_view> args;
  Action action;
  // Filled by position in the cases: link, log, JSON and game port path. A change to the member
  // order of radio::Options could move the values without a compile error.
  radio::Options options;  // for Run
  // Empty for the other actions, and checked for those as well.
  const char* error;       // for Error
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << c.name;
}

// Help ends the parse, so --bogus after it goes unnoticed. An option with an empty value counts as
// one without a value. An unknown option is quoted whole, as in '--linkx=a', while a missing value
// names just the option, '--json'.
const CommandLineCase kCases[] = {
    {"Nothing", {}, Action::Run, {}, ""},
    {"AllValues",
     {"--link", "/tmp/r", "--log", "r.log", "--json", "r.json"},
     Action::Run,
     {"/tmp/r", "r.log", "r.json", ""},
     ""},
    {"EqualsForm", {"--link=/tmp/r", "--json=j"}, Action::Run, {"/tmp/r", "", "j", ""}, ""},
    {"GamePort", {"--gameport", "/tmp/js0"}, Action::Run, {"", "", "", "/tmp/js0"}, ""},
    {"GamePortEquals", {"--gameport=js"}, Action::Run, {"", "", "", "js"}, ""},
    {"GamePortMissing", {"--gameport"}, Action::Error, {}, "option '--gameport' needs a value"},
    {"Help", {"--help"}, Action::Help, {}, ""},
    {"ShortHelp", {"-h"}, Action::Help, {}, ""},
    {"Version", {"--version"}, Action::Version, {}, ""},
    {"VersionAfterValues", {"--link", "/tmp/r", "--version"}, Action::Version, {}, ""},
    {"VersionWithValue", {"--version=2"}, Action::Error, {}, "unknown option '--version=2'"},
    {"HelpWinsOverLaterMistakes", {"--help", "--bogus"}, Action::Help, {}, ""},
    {"UnknownOption", {"--bogus"}, Action::Error, {}, "unknown option '--bogus'"},
    {"UnknownWithValue", {"--linkx=a"}, Action::Error, {}, "unknown option '--linkx=a'"},
    {"MissingValue", {"--link"}, Action::Error, {}, "option '--link' needs a value"},
    {"EmptyValue", {"--json="}, Action::Error, {}, "option '--json' needs a value"},
    {"StrayArgument", {"/tmp/r"}, Action::Error, {}, "unexpected argument '/tmp/r'"},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, Parses) {
  const CommandLineCase& c = GetParam();
  const radio::ParsedCommandLine parsed = radio::ParseCommandLine(c.args);
  // Stops here on a wrong action, as comparing the rest would then tell little; the parser's own
  // error is printed to show why.
  ASSERT_EQ(parsed.action, c.action) << parsed.error;
  EXPECT_EQ(parsed.error, c.error);
  // For Help and Version the paths are not compared: VersionAfterValues checks nothing about the
  // link path it was given.
  if (c.action == Action::Run) {
    EXPECT_EQ(parsed.options.linkPath, c.options.linkPath);
    EXPECT_EQ(parsed.options.logPath, c.options.logPath);
    EXPECT_EQ(parsed.options.jsonPath, c.options.jsonPath);
    EXPECT_EQ(parsed.options.gamePortPath, c.options.gamePortPath);
  }
}

// The case names become part of the test names, so googletest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
