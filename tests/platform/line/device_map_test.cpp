// SPDX-License-Identifier: GPL-3.0-or-later
// The device map: the lines a saved device map file takes and the ones it
// refuses (with the file and the line), which file is read, and the
// environment over the file.
#include "platform/line/device_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "support/environment.h"
#include "support/permission_checks.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using testing_support::Environment;

// No device variable of the test run's own.
Environment NoDeviceVariables() {
  return Environment({{"COM2", std::nullopt},
                      {"GAMEPORT", std::nullopt},
                      {"COM2_STOP_BITS", std::nullopt},
                      {"COM2_BYTE_GAP_MS", std::nullopt}});
}

// The line settings a map gives COM2, as a device map file would say them;
// empty for none.
std::string LineText(const DeviceMap& map) {
  std::string text;
  if (map.com2Line.stopBits) text += " COM2_STOP_BITS=" + std::to_string(*map.com2Line.stopBits);
  if (map.com2Line.byteGapMs != 0)
    text += " COM2_BYTE_GAP_MS=" + std::to_string(map.com2Line.byteGapMs);
  return text;
}

void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// What a text gives, or the message it is refused with.
std::string Outcome(const std::string& text) {
  DeviceMap map;
  try {
    readDeviceMapText(text, "devices", map);
  } catch (const DeviceMapError& e) {
    return e.what();
  }
  std::string outcome = "COM2=" + map.com2 + " GAMEPORT=" + map.gamePort + LineText(map);
  if (!map.mode.empty())
    outcome += " MODE=" + map.mode + " on line " + std::to_string(map.modeLine);
  return outcome;
}

TEST(DeviceMapText, TakesNamesValuesCommentsAndBlankLines) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js0"},
      {"COM2=/dev/ttyUSB0\n", "COM2=/dev/ttyUSB0 GAMEPORT=/dev/input/js0"},
      {"GAMEPORT=/dev/input/js1\n", "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js1"},
      // Comments and blank lines; blanks around names and values; CR LF line
      // ends; a last line without one.
      {"# the shack's radio\n\n  COM2 = /dev/ttyUSB0  \r\n\t# its meter\r\n\t\r\n"
       "GAMEPORT=\t/dev/input/js1",
       "COM2=/dev/ttyUSB0 GAMEPORT=/dev/input/js1"},
      // The byte-order mark some editors put first.
      {"\xEF\xBB\xBF"
       "COM2=/dev/ttyS0\n",
       "COM2=/dev/ttyS0 GAMEPORT=/dev/input/js0"},
      {"COM2=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n",
       "COM2=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 "
       "GAMEPORT=/dev/input/js0"},
      // A # inside a path is part of it.
      {"COM2=/tmp/radio#2\n", "COM2=/tmp/radio#2 GAMEPORT=/dev/input/js0"},
      // Every network form COM2 takes.
      {"COM2=rfc2217://shack-pi:3757\n", "COM2=rfc2217://shack-pi:3757 GAMEPORT=/dev/input/js0"},
      {"COM2=socket://[::1]:3757\n", "COM2=socket://[::1]:3757 GAMEPORT=/dev/input/js0"},
      {"COM2=rfc2217:shack-pi:3757\n", "COM2=rfc2217:shack-pi:3757 GAMEPORT=/dev/input/js0"},
      {"COM2=tcp:127.0.0.1:3757\n", "COM2=tcp:127.0.0.1:3757 GAMEPORT=/dev/input/js0"},
      // The line settings for real interfaces, at their bounds.
      {"COM2=/dev/ttyUSB0\nCOM2_STOP_BITS=2\nCOM2_BYTE_GAP_MS=50\n",
       "COM2=/dev/ttyUSB0 GAMEPORT=/dev/input/js0 COM2_STOP_BITS=2 COM2_BYTE_GAP_MS=50"},
      {"COM2_STOP_BITS = 1\r\nCOM2_BYTE_GAP_MS = 100\r\n",
       "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js0 COM2_STOP_BITS=1 COM2_BYTE_GAP_MS=100"},
      {"COM2_BYTE_GAP_MS=0\n", "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js0"},
      {"COM2_BYTE_GAP_MS=007\n", "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js0 COM2_BYTE_GAP_MS=7"},
      // The mode on the radio's panel, as written and where: the program reads it.
      {"MODE=USB\n", "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js0 MODE=USB on line 1"},
      {"COM2=/dev/ttyUSB0\n# the panel\n  MODE = USB,2400 \r\n",
       "COM2=/dev/ttyUSB0 GAMEPORT=/dev/input/js0 MODE=USB,2400 on line 3"},
      {"MODE=whatever\n", "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js0 MODE=whatever on line 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text), c.expected) << c.text;
}

TEST(DeviceMapText, RefusesWhatItDoesNotUnderstandWithTheLine) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"COM2\n",
       "devices:1: not NAME=VALUE (COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS or MODE)"},
      {"# ok\n\n/dev/ttyUSB0\n",
       "devices:3: not NAME=VALUE (COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS or MODE)"},
      {"com2=/dev/ttyUSB0\n",
       "devices:1: unknown name \"com2\" (COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS or "
       "MODE)"},
      {"COM1=/dev/ttyS0\n",
       "devices:1: unknown name \"COM1\" (COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS or "
       "MODE)"},
      {"export COM2=/dev/ttyUSB0\n",
       "devices:1: unknown name \"export COM2\" (COM2, GAMEPORT, COM2_STOP_BITS, "
       "COM2_BYTE_GAP_MS or MODE)"},
      {"=/dev/ttyUSB0\n",
       "devices:1: unknown name \"\" (COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS or MODE)"},
      {"COM2=\n", "devices:1: COM2 has no value"},
      {"GAMEPORT=  \n", "devices:1: GAMEPORT has no value"},
      // What a shell would have expanded or taken away is refused, not guessed at.
      {"COM2=\"/dev/ttyUSB0\"\n", "devices:1: COM2: write the value without quotes"},
      {"COM2='/dev/ttyUSB0'\n", "devices:1: COM2: write the value without quotes"},
      {"COM2=~/radio\n", "devices:1: COM2: ~ is not expanded here: write the whole path"},
      {"COM2=$HOME/radio\n", "devices:1: COM2: $ is not expanded here: write the value itself"},
      {"COM2=/dev/${PORT}\n", "devices:1: COM2: $ is not expanded here: write the value itself"},
      {"COM2=/dev/ttyUSB0 # the FT-757\n", "devices:1: COM2: a comment goes on a line of its own"},
      {"COM2=/dev/tty\x01USB0\n", "devices:1: COM2: a control character in the value"},
      // Relative to what? Neither a shell's directory nor the file's.
      {"COM2=ttyUSB0\n",
       "devices:1: COM2: not an absolute path or a network port "
       "(rfc2217://HOST:PORT or socket://HOST:PORT)"},
      {"GAMEPORT=input/js0\n", "devices:1: GAMEPORT: not an absolute path"},
      {"GAMEPORT=rfc2217://shack-pi:3757\n", "devices:1: GAMEPORT: not an absolute path"},
      // A network form with no usable host and port.
      {"COM2=rfc2217:shack-pi\n",
       "devices:1: COM2: not a network port as ft757 takes it "
       "(rfc2217://HOST:PORT or socket://HOST:PORT)"},
      {"COM2=rfc2217://shack-pi:3757?logging=debug\n",
       "devices:1: COM2: not a network port as ft757 takes it "
       "(rfc2217://HOST:PORT or socket://HOST:PORT)"},
      {"MODE=\n", "devices:1: MODE has no value"},
      {"MODE='USB'\n", "devices:1: MODE: write the value without quotes"},
      {"MODE=USB # the panel\n", "devices:1: MODE: a comment goes on a line of its own"},
      {"MODE=$MODE\n", "devices:1: MODE: $ is not expanded here: write the value itself"},
      {"MODE=USB\nMODE=LSB\n", "devices:2: MODE is set twice (first on line 1)"},
      // Twice is once too many to know which was meant.
      {"COM2=/dev/ttyS0\nGAMEPORT=/dev/input/js0\nCOM2=/dev/ttyS1\n",
       "devices:3: COM2 is set twice (first on line 1)"},
      {"COM2_STOP_BITS=2\n\nCOM2_STOP_BITS=2\n",
       "devices:3: COM2_STOP_BITS is set twice (first on line 1)"},
      // The line settings take whole numbers within their bounds, and nothing else.
      {"COM2_STOP_BITS=\n", "devices:1: COM2_STOP_BITS has no value"},
      {"COM2_BYTE_GAP_MS=  \n", "devices:1: COM2_BYTE_GAP_MS has no value"},
      {"COM2_STOP_BITS=0\n", "devices:1: COM2_STOP_BITS: not 1 or 2"},
      {"COM2_STOP_BITS=3\n", "devices:1: COM2_STOP_BITS: not 1 or 2"},
      {"COM2_STOP_BITS=1.5\n", "devices:1: COM2_STOP_BITS: not 1 or 2"},
      {"COM2_STOP_BITS=+2\n", "devices:1: COM2_STOP_BITS: not 1 or 2"},
      {"COM2_STOP_BITS=\"2\"\n", "devices:1: COM2_STOP_BITS: not 1 or 2"},
      {"COM2_STOP_BITS=two\n", "devices:1: COM2_STOP_BITS: not 1 or 2"},
      {"COM2=/dev/ttyUSB0\nCOM2_BYTE_GAP_MS=101\n",
       "devices:2: COM2_BYTE_GAP_MS: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS=-1\n",
       "devices:1: COM2_BYTE_GAP_MS: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS=-0\n",
       "devices:1: COM2_BYTE_GAP_MS: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS=50ms\n",
       "devices:1: COM2_BYTE_GAP_MS: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS=5 0\n",
       "devices:1: COM2_BYTE_GAP_MS: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS=99999999999999999999\n",
       "devices:1: COM2_BYTE_GAP_MS: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS=50 # for the FT-757\n",
       "devices:1: COM2_BYTE_GAP_MS: not a whole number of milliseconds from 0 to 100"},
      {"com2_stop_bits=2\n",
       "devices:1: unknown name \"com2_stop_bits\" "
       "(COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS or MODE)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text), c.expected) << c.text;
}

class DeviceMapFilesTest : public testing::Test {
 protected:
  harness::TempDir dir_{"device-map"};
  fs::path user_ = dir_ / "config/ft757/devices";
  fs::path machine_ = dir_ / "etc/ft757/devices";
  std::vector<std::string> files_ = {user_.string(), machine_.string()};
  Environment environment_ = NoDeviceVariables();
};

TEST_F(DeviceMapFilesTest, TheFirstFileFoundIsTheOneRead) {
  EXPECT_EQ(Outcome(""), "COM2=/dev/ttyS1 GAMEPORT=/dev/input/js0");
  DeviceMap none = readDeviceMap(files_);
  EXPECT_EQ(none.com2, "/dev/ttyS1");
  EXPECT_EQ(none.file, "");

  Put(machine_, "COM2=/dev/ttyUSB1\nGAMEPORT=/dev/input/js1\n");
  DeviceMap machine = readDeviceMap(files_);
  EXPECT_EQ(machine.com2, "/dev/ttyUSB1");
  EXPECT_EQ(machine.gamePort, "/dev/input/js1");
  EXPECT_EQ(machine.file, machine_.string());

  // The user's own file, once there, is the whole map: the machine's is not
  // read, so neither its game port nor a line it could not take counts.
  Put(machine_, "COM2=/dev/ttyUSB1\nGAMEPORT=/dev/input/js1\nnonsense\n");
  Put(user_, "COM2=/dev/ttyUSB0\n");
  DeviceMap user = readDeviceMap(files_);
  EXPECT_EQ(user.com2, "/dev/ttyUSB0");
  EXPECT_EQ(user.gamePort, "/dev/input/js0");
  EXPECT_EQ(user.file, user_.string());
}

TEST_F(DeviceMapFilesTest, TheEnvironmentWinsOverTheFile) {
  Put(user_, "COM2=/dev/ttyUSB0\nGAMEPORT=/dev/input/js1\n");
  {
    Environment com2(Environment::Values{{"COM2", "rfc2217://shack-pi:3757"}});
    DeviceMap map = readDeviceMap(files_);
    EXPECT_EQ(map.com2, "rfc2217://shack-pi:3757");
    EXPECT_EQ(map.gamePort, "/dev/input/js1");
  }
  {
    // An empty variable is no setting, as it always was.
    Environment empty({{"COM2", ""}, {"GAMEPORT", "/tmp/meter"}});
    DeviceMap map = readDeviceMap(files_);
    EXPECT_EQ(map.com2, "/dev/ttyUSB0");
    EXPECT_EQ(map.gamePort, "/tmp/meter");
  }
  {
    Environment empty({{"COM2", "/dev/ttyUSB2"}, {"GAMEPORT", ""}});
    DeviceMap map = readDeviceMap(files_);
    EXPECT_EQ(map.com2, "/dev/ttyUSB2");
    EXPECT_EQ(map.gamePort, "/dev/input/js1");
  }
  {
    // MODE is the file's alone: a variable of that name is anybody's.
    Environment mode(Environment::Values{{"MODE", "LSB"}});
    EXPECT_EQ(readDeviceMap(files_).mode, "");
    Put(user_, "MODE=USB\n");
    EXPECT_EQ(readDeviceMap(files_).mode, "USB");
  }
  // A file that is not understood ends the start even when the environment
  // would cover all it says.
  Put(user_, "COM2=/dev/ttyUSB0\nCOM2 /dev/ttyUSB1\n");
  Environment both({{"COM2", "/dev/ttyUSB2"}, {"GAMEPORT", "/tmp/meter"}});
  try {
    readDeviceMap(files_);
    ADD_FAILURE() << "the bad line was taken";
  } catch (const DeviceMapError& e) {
    EXPECT_EQ(e.what(),
              user_.string() +
                  ":2: not NAME=VALUE (COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS or MODE)");
  }
}

TEST_F(DeviceMapFilesTest, TheLineSettingsOfTheEnvironmentWinOverTheFileOneByOne) {
  const struct {
    std::optional<std::string> stopBits, byteGap;  // the variables; nullopt: unset
    bool file;                                     // with the file's settings under them
    const char* expected;
  } cases[] = {
      {std::nullopt, std::nullopt, false, ""},
      {std::nullopt, std::nullopt, true, " COM2_STOP_BITS=2 COM2_BYTE_GAP_MS=50"},
      {"1", std::nullopt, true, " COM2_STOP_BITS=1 COM2_BYTE_GAP_MS=50"},
      {std::nullopt, "0", true, " COM2_STOP_BITS=2"},
      {"2", "20", false, " COM2_STOP_BITS=2 COM2_BYTE_GAP_MS=20"},
      // Set but empty is no setting, as for COM2: the file's value holds.
      {"", "", true, " COM2_STOP_BITS=2 COM2_BYTE_GAP_MS=50"},
      {"", "", false, ""},
      {"", "10", true, " COM2_STOP_BITS=2 COM2_BYTE_GAP_MS=10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopBits.value_or("(unset)") + " " + c.byteGap.value_or("(unset)") +
                 (c.file ? " over the file" : ""));
    if (c.file) {
      Put(user_, "COM2_STOP_BITS=2\nCOM2_BYTE_GAP_MS=50\n");
    } else {
      fs::remove(user_);
    }
    Environment line({{"COM2_STOP_BITS", c.stopBits}, {"COM2_BYTE_GAP_MS", c.byteGap}});
    EXPECT_EQ(LineText(readDeviceMap(files_)), c.expected);
  }
}

TEST_F(DeviceMapFilesTest, ALineSettingOfTheEnvironmentOutOfItsBoundsEndsTheStart) {
  // The file is good, and would have been taken.
  Put(user_, "COM2=/dev/ttyUSB0\nCOM2_STOP_BITS=2\n");
  const struct {
    const char* name;
    const char* value;
    const char* expected;
  } cases[] = {
      {"COM2_STOP_BITS", "3", "COM2_STOP_BITS in the environment: not 1 or 2"},
      {"COM2_STOP_BITS", "0", "COM2_STOP_BITS in the environment: not 1 or 2"},
      {"COM2_STOP_BITS", " 2", "COM2_STOP_BITS in the environment: not 1 or 2"},
      {"COM2_STOP_BITS", "2\n", "COM2_STOP_BITS in the environment: not 1 or 2"},
      {"COM2_BYTE_GAP_MS", "101",
       "COM2_BYTE_GAP_MS in the environment: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS", "-5",
       "COM2_BYTE_GAP_MS in the environment: not a whole number of milliseconds from 0 to 100"},
      {"COM2_BYTE_GAP_MS", "0x10",
       "COM2_BYTE_GAP_MS in the environment: not a whole number of milliseconds from 0 to 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    Environment bad(Environment::Values{{c.name, c.value}});
    try {
      readDeviceMap(files_);
      ADD_FAILURE() << "the value was taken";
    } catch (const DeviceMapError& e) {
      EXPECT_EQ(e.what(), std::string(c.expected));
    }
  }
}

TEST_F(DeviceMapFilesTest, AFileThatCannotBeReadEndsTheStart) {
  auto refusal = [&]() -> std::string {
    try {
      readDeviceMap(files_);
    } catch (const DeviceMapError& e) {
      return e.what();
    }
    return "";
  };
  Put(machine_, "COM2=/dev/ttyUSB1\n");
  fs::create_directories(user_);
  EXPECT_EQ(refusal(), user_.string() + ": not a plain file");
  fs::remove(user_);

  Put(user_, "COM2=/dev/ttyUSB0\n");
  fs::permissions(user_, fs::perms::none);
  {
    testing_support::PermissionChecks asAUser;
    EXPECT_EQ(refusal(), user_.string() + ": cannot be read (Permission denied)");
  }
  fs::permissions(user_, fs::perms::owner_read | fs::perms::owner_write);

  Put(user_, std::string(64 * 1024, '#') + "\n");
  EXPECT_EQ(refusal(), user_.string() + ": longer than 64 KiB, no device map");
  fs::remove(user_);

  // A file that cannot be reached to see whether it is there is no less a
  // file that cannot be read: the machine's is not taken in its place.
  fs::create_symlink(user_.filename(), user_);
  EXPECT_EQ(refusal(), user_.string() + ": cannot be read (Too many levels of symbolic links)");
  fs::remove(user_);
  Put(user_, "COM2=/dev/ttyUSB0\n");
  fs::permissions(user_.parent_path(), fs::perms::owner_read | fs::perms::owner_write);
  {
    testing_support::PermissionChecks asAUser;
    EXPECT_EQ(refusal(), user_.string() + ": cannot be read (Permission denied)");
  }
  fs::permissions(user_.parent_path(), fs::perms::owner_all);
}

TEST_F(DeviceMapFilesTest, AFileThatIsNotThereIsNone) {
  // Neither a missing file nor one under a plain file where its directory
  // would be: the next file is the one read.
  Put(machine_, "COM2=/dev/ttyUSB1\n");
  EXPECT_EQ(readDeviceMap(files_).com2, "/dev/ttyUSB1");
  Put(user_.parent_path(), "not a directory");
  DeviceMap map = readDeviceMap(files_);
  EXPECT_EQ(map.com2, "/dev/ttyUSB1");
  EXPECT_EQ(map.file, machine_.string());
}

TEST(DeviceMapError, IsPrintableWhateverTheFileHolds) {
  // The refusal quotes the line's name and the file's own name, either of
  // which may hold a terminal's escapes.
  DeviceMap map;
  try {
    readDeviceMapText("\x1b]0;owned\x07=1\n", "/home/op/\x1b[31mdevices", map);
    ADD_FAILURE() << "the line was taken";
  } catch (const DeviceMapError& e) {
    EXPECT_STREQ(e.what(),
                 "/home/op/?[31mdevices:1: unknown name \"?]0;owned?\" (COM2, GAMEPORT, "
                 "COM2_STOP_BITS, COM2_BYTE_GAP_MS or MODE)");
  }
}

TEST(DeviceMapFileNames, TheUsersOwnThenTheMachines) {
  const struct {
    std::optional<std::string> config, home;
    std::vector<std::string> expected;
  } cases[] = {
      {std::nullopt, "/home/op", {"/home/op/.config/ft757/devices", "/etc/ft757/devices"}},
      {"/home/op/cfg", "/home/op", {"/home/op/cfg/ft757/devices", "/etc/ft757/devices"}},
      // Only an absolute XDG_CONFIG_HOME counts.
      {"cfg", "/home/op", {"/home/op/.config/ft757/devices", "/etc/ft757/devices"}},
      {"", "/home/op", {"/home/op/.config/ft757/devices", "/etc/ft757/devices"}},
      {"/cfg", std::nullopt, {"/cfg/ft757/devices", "/etc/ft757/devices"}},
      {std::nullopt, std::nullopt, {"/etc/ft757/devices"}},
      {std::nullopt, "op", {"/etc/ft757/devices"}},
      // An empty HOME is no home: no file of the user's under / or here.
      {std::nullopt, "", {"/etc/ft757/devices"}},
      {"", "", {"/etc/ft757/devices"}},
      {"/cfg", "", {"/cfg/ft757/devices", "/etc/ft757/devices"}},
  };
  for (const auto& c : cases) {
    Environment environment({{"XDG_CONFIG_HOME", c.config}, {"HOME", c.home}});
    EXPECT_EQ(deviceMapFiles(), c.expected)
        << c.config.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace platform
