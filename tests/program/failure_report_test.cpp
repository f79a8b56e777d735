// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal the program was started from is told when COM2 fails the program: the device
// named (and who holds it), then what to do, fitted to the failure: a device
// that is not there, one another program has, one the user may not open (by
// the device's own group, and whether this login has it yet), a port on the
// network; every name cut to printable characters.
#include "program/failure_report.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "harness/temp_dir.h"
#include "support/environment.h"
#include "support/in_child.h"

namespace program {
namespace {

using platform::DeviceFailure;

namespace fs = std::filesystem;
using testing_support::Environment;

std::string Report(const char* message, const std::string& mappedTo,
                   const std::string& holder = "") {
  const DeviceFailure failure(message, "COM2", mappedTo);
  return deviceFailureReport(holder.empty() ? failure : failure.withHolder(holder));
}

class DeviceAdvice : public testing::Test {
 protected:
  // A file standing in for the device: the report only looks at it.
  std::string device(fs::perms mode) {
    const fs::path path = dir_ / "ttyUSB0";
    std::ofstream(path) << "";
    fs::permissions(path, mode);
    return path.string();
  }

  harness::TempDir dir_{"device-advice"};
  Environment environment_{{{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", "/home/op"}}};
};

TEST_F(DeviceAdvice, ForADeviceThatIsNotThere) {
  const std::string missing = (dir_ / "ttyUSB9").string();
  EXPECT_EQ(Report("Device unavailable", missing),
            "ft757: Device unavailable (COM2 is " + missing +
                ")\n"
                "ft757: no such device: is the adapter plugged in? ls /dev/serial/by-id shows\n"
                "       those that are; set COM2 to the radio's serial port\n"
                "       (COM2=/dev/serial/by-id/..., or that line in ~/.config/ft757/devices);\n"
                "       see man ft757");
  // Under a plain file, as under a directory that is not there.
  const std::string underAFile = device(fs::perms::owner_read) + "/port0";
  EXPECT_NE(Report("Device unavailable", underAFile).find("ft757: no such device:"),
            std::string::npos);
}

TEST_F(DeviceAdvice, ForADeviceAnotherProgramHas) {
  EXPECT_EQ(Report("Device unavailable", "/dev/ttyUSB0", "process 1234, rigctld"),
            "ft757: Device unavailable (COM2 is /dev/ttyUSB0, in use by process 1234, rigctld)\n"
            "ft757: end the program that has the port, or set COM2 to the radio's serial\n"
            "       port (COM2=/dev/serial/by-id/..., or that line in\n"
            "       ~/.config/ft757/devices); see man ft757");
  EXPECT_EQ(Report("Device unavailable", "/dev/ttyUSB0", "the lock file /run/lock/LCK..ttyUSB0"),
            "ft757: Device unavailable (COM2 is /dev/ttyUSB0, in use by the lock file "
            "/run/lock/LCK..ttyUSB0)\n"
            "ft757: if no program has the port, remove that lock file; or set COM2 to the\n"
            "       radio's serial port (COM2=/dev/serial/by-id/..., or that line in\n"
            "       ~/.config/ft757/devices); see man ft757");
}

TEST_F(DeviceAdvice, ForAnyOtherFailureOfALocalDevice) {
  // A FIFO no program reads, a device that is no serial line, a failed write.
  const fs::path fifo = dir_ / "line";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* message : {"Device unavailable", "Device I/O error"}) {
    EXPECT_EQ(
        Report(message, fifo.string()),
        std::string("ft757: ") + message + " (COM2 is " + fifo.string() +
            ")\n"
            "ft757: set COM2 to the radio's serial port (COM2=/dev/serial/by-id/..., or that\n"
            "       line in ~/.config/ft757/devices); see man ft757");
  }
}

TEST_F(DeviceAdvice, ForADeviceNoGroupOfTheUsersMayOpen) {
  EXPECT_EQ(Report("Permission denied", device(fs::perms::owner_read | fs::perms::owner_write)),
            "ft757: Permission denied (COM2 is " + (dir_ / "ttyUSB0").string() +
                ")\n"
                "ft757: you may not open the device: ask whoever runs this machine for access to\n"
                "       it, or set COM2 to the radio's serial port (COM2=/dev/serial/by-id/...,\n"
                "       or that line in ~/.config/ft757/devices); see man ft757");
}

// The advice for a device of group `gid` (mode 0620, as udev gives serial
// devices) to a process of root's that has only the group `ownGid` in this
// login: made in a child, whose groups may be changed.
std::string GroupAdvice(const std::string& path, gid_t gid, gid_t ownGid) {
  if (::chown(path.c_str(), 0, gid) != 0 || ::chmod(path.c_str(), 0620) != 0) return "no chown";
  return testing_support::InChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(ownGid) != 0) return std::string("no groups");
    return Report("Permission denied", path);
  });
}

TEST_F(DeviceAdvice, ForADeviceOfAGroupByWhetherTheUserIsInIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "a process's own groups can be chosen only as root";
  auto name = [](gid_t gid) {
    const group* g = ::getgrgid(gid);
    return std::string(g ? g->gr_name : "");
  };
  if (name(65534) != "nogroup" || name(0) != "root")
    GTEST_SKIP() << "no Debian groups nogroup (65534) and root (0) here";
  const std::string path = device(fs::perms::owner_read);
  const std::string first = "ft757: Permission denied (COM2 is " + path + ")\n";
  // Root is not in nogroup, in this login or the group database.
  EXPECT_EQ(GroupAdvice(path, 65534, 0),
            first +
                "ft757: the device is for the group nogroup: join it (sudo usermod -aG nogroup\n"
                "       $USER), then log in again; see man ft757");
  // Root's own group, by the group database, but not this login's.
  EXPECT_EQ(GroupAdvice(path, 0, 65534),
            first +
                "ft757: you are in the group root, which may use the device, but this login is\n"
                "       not yet: log in again (or run newgrp root); see man ft757");
}

TEST_F(DeviceAdvice, ForAPortOnTheNetwork) {
  const struct {
    const char* message;
    const char* mappedTo;
    const char* expected;
  } cases[] = {
      {"Device unavailable: Port already in use", "rfc2217:shack-pi:3757",
       "ft757: Device unavailable: Port already in use (COM2 is rfc2217:shack-pi:3757)\n"
       "ft757: check that the port is served there (ser2net), or set COM2 to another\n"
       "       (COM2=rfc2217://HOST:PORT, or that line in ~/.config/ft757/devices); see\n"
       "       man ft757"},
      {"Device I/O error", "socket://[::1]:3757",
       "ft757: Device I/O error (COM2 is socket://[::1]:3757)\n"
       "ft757: check that the port is served there (ser2net), or set COM2 to another\n"
       "       (COM2=rfc2217://HOST:PORT, or that line in ~/.config/ft757/devices); see\n"
       "       man ft757"},
      {"Bad file name", "rfc2217:shack-pi",
       "ft757: Bad file name (COM2 is rfc2217:shack-pi)\n"
       "ft757: write COM2 as a device path, rfc2217://HOST:PORT or socket://HOST:PORT;\n"
       "       see man ft757"},
  };
  for (const auto& c : cases) EXPECT_EQ(Report(c.message, c.mappedTo), c.expected);
}

TEST_F(DeviceAdvice, NamesTheUsersFileAsTheUserKnowsIt) {
  const std::string fifo = (dir_ / "line").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without a home, or with an empty one, there is no file of the user's to
  // name; a word longer than a line stands on its own.
  for (const std::optional<std::string>& home :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    Environment homeless(Environment::Values{{"HOME", home}});
    EXPECT_EQ(Report("Device unavailable", fifo),
              "ft757: Device unavailable (COM2 is " + fifo +
                  ")\n"
                  "ft757: set COM2 to the radio's serial port (COM2=/dev/serial/by-id/...); see\n"
                  "       man ft757")
        << (home ? "HOME empty" : "HOME unset");
  }
  // With an empty HOME the user's own file is named in full, never with a ~.
  {
    Environment emptyHome({{"HOME", ""}, {"XDG_CONFIG_HOME", "/cfg"}});
    EXPECT_EQ(
        Report("Device unavailable", fifo),
        "ft757: Device unavailable (COM2 is " + fifo +
            ")\n"
            "ft757: set COM2 to the radio's serial port (COM2=/dev/serial/by-id/..., or that\n"
            "       line in /cfg/ft757/devices); see man ft757");
  }
  const std::string deep = "/" + std::string(90, 'd');
  Environment deepHome(Environment::Values{{"XDG_CONFIG_HOME", deep}});
  EXPECT_EQ(Report("Device unavailable", fifo),
            "ft757: Device unavailable (COM2 is " + fifo +
                ")\n"
                "ft757: set COM2 to the radio's serial port (COM2=/dev/serial/by-id/..., or that\n"
                "       line in\n"
                "       " +
                deep +
                "/ft757/devices);\n"
                "       see man ft757");
}

TEST_F(DeviceAdvice, PrintsNoEscapeFromTheEnvironmentOrAnotherProcess) {
  // COM2 and the configuration's directory from the environment, a holder's
  // name from the process itself: any of them may hold a title's or a
  // clipboard's escape.
  Environment config(Environment::Values{{"XDG_CONFIG_HOME", "/cfg\x1b]52;c;b3duZWQ=\x07"}});
  const std::string report =
      Report("Device unavailable", "/dev/ttyUSB0\x1b]0;owned\x07", "process 1234, \x1b[31mred");
  EXPECT_EQ(report,
            "ft757: Device unavailable (COM2 is /dev/ttyUSB0?]0;owned?, in use by process 1234, "
            "?[31mred)\n"
            "ft757: end the program that has the port, or set COM2 to the radio's serial\n"
            "       port (COM2=/dev/serial/by-id/..., or that line in\n"
            "       /cfg?]52;c;b3duZWQ=?/ft757/devices); see man ft757");
}

}  // namespace
}  // namespace program
