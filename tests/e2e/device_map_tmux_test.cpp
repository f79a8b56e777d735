// SPDX-License-Identifier: GPL-3.0-or-later
// The device map in a real terminal. A saved file finds the radio (the one
// under XDG_CONFIG_HOME before the one under HOME), the environment wins over
// it, and a line the file cannot take ends the start with exit code 2, the
// file and the line named, before anything reaches the radio. And when COM2
// fails the program, the line left on the shell's terminal names the device
// and says what to do: for a device that is missing, one that refuses the
// user and ports on the network. A game port that cannot be read is told of
// there too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/shell_text.h"
#include "harness/loopback.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Com2;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::TmuxSession;

using testing_support::ShowsText;

void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Every @LINE@ in `text` made the radio's line, every @MISSING@ a device
// that is not there.
std::string Filled(std::string text, const std::string& line, const std::string& missing) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"@LINE@", line},
                                    std::pair<std::string, std::string>{"@MISSING@", missing}}) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, mark.size(), value);
  }
  return text;
}

// Where the COM2 of a start comes from. Files are written only when given.
struct MapCase {
  const char* name;
  const char* homeFile;  // ~/.config/ft757/devices
  const char* xdgFile;   // $XDG_CONFIG_HOME/ft757/devices; XDG_CONFIG_HOME set only with it
  const char* com2;      // the environment's COM2; nullptr: not set
};

void PrintTo(const MapCase& c, std::ostream* os) {
  *os << c.name;
}

class SavedDeviceMap : public testing::TestWithParam<MapCase> {
 protected:
  // The variables of a start with this case's files written.
  std::map<std::string, std::string> start(const MapCase& c) {
    const std::string line = line_.slavePath(), missing = (dir_ / "ttyUSB9").string();
    if (c.homeFile) Put(home_ / ".config/ft757/devices", Filled(c.homeFile, line, missing));
    if (c.xdgFile) Put(xdg_ / "ft757/devices", Filled(c.xdgFile, line, missing));
    // Empty is unset, for the program and for the XDG rules alike.
    return {{"HOME", home_.string()},
            {"XDG_CONFIG_HOME", c.xdgFile ? xdg_.string() : ""},
            {"COM2", c.com2 ? Filled(c.com2, line, missing) : ""},
            {"GAMEPORT", ""}};
  }

  harness::TempDir dir_{"device-map"};
  fs::path home_ = dir_ / "home", xdg_ = dir_ / "config";
  harness::PtyLine line_;
};

TEST_P(SavedDeviceMap, FindsTheRadio) {
  ProgramInTmux program(line_, {.env = start(GetParam()), .cwd = dir_.path()});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SavedDeviceMap,
    testing::Values(MapCase{"TheHomeFile", "# the FT-757\nCOM2=@LINE@\n", nullptr, nullptr},
                    MapCase{"TheConfigHomeBeforeTheHome", "COM2=@MISSING@\n", "\n  COM2 = @LINE@\n",
                            nullptr},
                    MapCase{"TheEnvironmentOverTheFile", "COM2=@MISSING@\n", nullptr, "@LINE@"}),
    [](const testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST_F(SavedDeviceMap, ALineNotUnderstoodEndsTheStartBeforeAnythingIsSent) {
  // The first line would have found the radio.
  const MapCase c{"", "COM2=@LINE@\nGAMEPORT=js0\n", nullptr, nullptr};
  ProgramInTmux program(line_, {.env = start(c), .cwd = dir_.path()});
  TmuxSession& tmux = program.tmux();
  EXPECT_EQ(program.waitExit(), 2) << joinRows(tmux.screen());
  EXPECT_TRUE(ShowsText(tmux, "ft757: " + (home_ / ".config/ft757/devices").string() +
                                  ":2: GAMEPORT: not an absolute path"))
      << joinRows(tmux.screen());
  EXPECT_TRUE(line_.readAll().empty()) << "the radio was sent something";
}

// The line settings for a real interface, saved in the file: the variables
// set but empty leave them as the file has them.
TEST_F(SavedDeviceMap, TheFilesLineSettingsReachTheLine) {
  const MapCase c{"", "COM2=@LINE@\nCOM2_STOP_BITS=2\nCOM2_BYTE_GAP_MS=1\n", nullptr, nullptr};
  std::map<std::string, std::string> env = start(c);
  env["COM2_STOP_BITS"] = "";
  env["COM2_BYTE_GAP_MS"] = "";
  ProgramInTmux program(line_, {.env = env, .cwd = dir_.path()});
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(line_.settings().c_cflag & CSTOPB) << "one stop bit";
  EXPECT_EQ(program.quit(), 0);
}

// A line setting out of its bounds ends the start with exit code 2 before
// anything reaches the radio, naming the file and its line, or the variable.
TEST_F(SavedDeviceMap, ALineSettingOutOfItsBoundsEndsTheStartBeforeAnythingIsSent) {
  const struct {
    const char* homeFile;
    const char* stopBits;  // the environment's COM2_STOP_BITS; nullptr: not set
    const char* byteGap;   // and COM2_BYTE_GAP_MS
    std::string message;
  } cases[] = {
      {"COM2=@LINE@\nCOM2_STOP_BITS=3\n", nullptr, nullptr,
       (home_ / ".config/ft757/devices").string() + ":2: COM2_STOP_BITS: not 1 or 2"},
      {"COM2=@LINE@\nCOM2_STOP_BITS=2\n", nullptr, "250",
       "COM2_BYTE_GAP_MS in the environment: not a whole number of milliseconds from 0 to 100"},
      {"COM2=@LINE@\n", "two", "10", "COM2_STOP_BITS in the environment: not 1 or 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::map<std::string, std::string> env = start({"", c.homeFile, nullptr, nullptr});
    if (c.stopBits) env["COM2_STOP_BITS"] = c.stopBits;
    if (c.byteGap) env["COM2_BYTE_GAP_MS"] = c.byteGap;
    ProgramInTmux program(line_, {.env = env, .cwd = dir_.path()});
    TmuxSession& tmux = program.tmux();
    EXPECT_EQ(program.waitExit(), 2) << joinRows(tmux.screen());
    EXPECT_TRUE(ShowsText(tmux, "ft757: " + c.message)) << joinRows(tmux.screen());
    EXPECT_TRUE(line_.readAll().empty()) << "the radio was sent something";
  }
}

// What COM2 names, and the two lines the shell's terminal is left.
struct Report {
  const char* name;
  const char* first;   // after "ft757: ", with @COM2@ for what COM2 names
  const char* advice;  // how the second line starts, after "ft757: "
  bool unprivileged;   // run as the user nobody when the tests run as root
};

void PrintTo(const Report& r, std::ostream* os) {
  *os << r.name;
}

class FailureReport : public testing::TestWithParam<Report> {};

TEST_P(FailureReport, NamesTheDeviceOnTheShellsTerminal) {
  const Report& r = GetParam();
  harness::TempDir dir("failure-report");
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  harness::PtyLine refusing;
  std::string com2;
  const std::string name = r.name;
  if (name == "Missing") {
    com2 = (dir / "ttyUSB9").string();
  } else if (name == "Refused") {
    // A serial line the user may not open, as one without the dialout group meets it.
    ASSERT_EQ(::chmod(refusing.slavePath().c_str(), 0), 0);
    com2 = refusing.slavePath();
  } else if (name == "NetworkUnserved") {
    com2 = "rfc2217://127.0.0.1:" + std::to_string(harness::FreePort());
  } else if (name == "RawNetworkUnserved") {
    com2 = "socket://127.0.0.1:" + std::to_string(harness::FreePort());
  } else {
    com2 = "rfc2217://shack-pi";
  }
  ProgramInTmux program(Com2::Named(com2), {.cwd = dir.path(), .unprivileged = r.unprivileged});
  EXPECT_EQ(program.waitExit(), 255) << joinRows(program.tmux().screen());
  std::string expected = std::string("ft757: ") + r.first;
  expected.replace(expected.find("@COM2@"), 6, com2);
  EXPECT_TRUE(ShowsText(program.tmux(), expected)) << expected << "\n"
                                                   << joinRows(program.tmux().screen());
  EXPECT_TRUE(ShowsText(program.tmux(), expected + " ft757: " + r.advice))
      << joinRows(program.tmux().screen());
  EXPECT_TRUE(ShowsText(program.tmux(), "; see man ft757")) << joinRows(program.tmux().screen());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FailureReport,
    testing::Values(Report{"Missing", "Device unavailable (COM2 is @COM2@)",
                           "no such device: is the adapter plugged in? ls /dev/serial/by-id",
                           false},
                    Report{"Refused", "Permission denied (COM2 is @COM2@)",
                           "you may not open the device: ask whoever runs this machine", true},
                    Report{"NetworkUnserved", "Device unavailable (COM2 is @COM2@)",
                           "check that the port is served there (ser2net)", false},
                    Report{"RawNetworkUnserved", "Device unavailable (COM2 is @COM2@)",
                           "check that the port is served there (ser2net)", false},
                    Report{"NetworkMalformed", "Bad file name (COM2 is @COM2@)",
                           "write COM2 as a device path, rfc2217://HOST:PORT or socket://HOST:PORT",
                           false}),
    [](const testing::TestParamInfo<Report>& info) { return std::string(info.param.name); });

// A game port that cannot be read shows on the meter as one with nothing
// connected; the line left on the shell's terminal at the end says why. The
// default device missing says nothing: most machines have no joystick.
struct GamePortCase {
  const char* name;
  const char* reason;  // nullptr: no word of the game port at the end
};

void PrintTo(const GamePortCase& c, std::ostream* os) {
  *os << c.name;
}

class GamePortTrouble : public testing::TestWithParam<GamePortCase> {};

TEST_P(GamePortTrouble, IsToldAtTheEnd) {
  const GamePortCase& c = GetParam();
  const std::string name = c.name;
  harness::TempDir dir("game-port");
  // Open to the user nobody, whom the program runs as when the tests run as root.
  fs::permissions(dir.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  harness::PtyLine line;
  ASSERT_EQ(::chmod(line.slavePath().c_str(), 0666), 0);
  std::map<std::string, std::string> env;
  const fs::path port = dir / "js0";
  if (name == "Unreadable") {
    ASSERT_EQ(::mkfifo(port.c_str(), 0), 0);
  } else if (name == "ADirectory") {
    fs::create_directory(port);
  }
  if (name == "TheDefaultMissing") {
    if (fs::exists("/dev/input/js0")) GTEST_SKIP() << "this machine has a joystick";
    env["GAMEPORT"] = "";
  } else {
    env["GAMEPORT"] = port.string();
  }
  ProgramInTmux program(line, {.env = env, .cwd = dir.path(), .unprivileged = true});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  tmux.click(14, 50);  // "Change To QUORVEX S. Meter Window"
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return rows[6].ends_with("Signal is END STOP          ") &&
           rows[9].starts_with("                          Signal Strength =   0 ");
  })) << joinRows(tmux.screen());
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText("Frequency is  14.25  MHz")) << joinRows(tmux.screen());
  tmux.sendKeys({"C-q"});
  EXPECT_EQ(program.waitExit(), 0) << joinRows(tmux.screen());
  const std::string said = "ft757: the game port (GAMEPORT is ";
  if (c.reason == nullptr) {
    EXPECT_EQ(ScreenText(tmux).find(said), std::string::npos) << joinRows(tmux.screen());
  } else {
    EXPECT_TRUE(ShowsText(tmux, said + port.string() + ") could not be read: " + c.reason))
        << joinRows(tmux.screen());
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, GamePortTrouble,
                         testing::Values(GamePortCase{"Unreadable", "Permission denied"},
                                         GamePortCase{"Missing", "No such file or directory"},
                                         GamePortCase{"ADirectory", "Is a directory"},
                                         GamePortCase{"TheDefaultMissing", nullptr}),
                         [](const testing::TestParamInfo<GamePortCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
