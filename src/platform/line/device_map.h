// SPDX-License-Identifier: GPL-3.0-or-later
// The device map: which of this machine's devices stand in for the PC's COM2
// and game port, with the line's settings, read from the environment and a
// saved file over the defaults (the file's form is the manual's, ft757(1)).
// Only main and program/ read it, never the program's own modules.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failures/printable_text.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {

struct DeviceMap {
  // A device path, or a port served over the network ("rfc2217:HOST:PORT",
  // "rfc2217://HOST:PORT", "tcp:HOST:PORT", "socket://HOST:PORT"); the
  // serial port tells them apart.
  std::string com2 = "/dev/ttyS1";
  std::string gamePort = "/dev/input/js0";
  // COM2_STOP_BITS and COM2_BYTE_GAP_MS, for an interface or a radio that
  // needs them; none of either leaves COM2's line as the program opens it.
  LineTuning com2Line;
  std::string file;  // the device map file that was read; empty for none
  // MODE: the mode the radio's front panel is set to, as written, for the
  // program to read (it is no device); empty for none. Read from the file
  // alone, on line modeLine.
  std::string mode;
  int modeLine = 0;
};

// A device map file that is not understood: what() is "FILE:LINE: what is
// wrong", or "FILE: what is wrong" for the file as a whole, printable
// whatever the file's name and lines hold.
class DeviceMapError : public std::runtime_error {
 public:
  explicit DeviceMapError(const std::string& what) : std::runtime_error(printableText(what)) {}
};

// The files a device map is looked for in, in order: the user's own
// ($XDG_CONFIG_HOME/ft757/devices, or ~/.config/ft757/devices when that
// variable is not an absolute path), then the machine's /etc/ft757/devices.
std::vector<std::string> deviceMapFiles();

// Reads one device map file's text into `map`, setting what its lines name
// and leaving the rest; MODE's value is kept as written, for the program to
// check. Throws DeviceMapError at the first line not understood.
void readDeviceMapText(std::string_view text, const std::string& file, DeviceMap& map);

// The device map the program runs with: the defaults, over them the first of
// `files` that exists (the others are not read), over that each of its names
// from the environment that is set and not empty. Throws DeviceMapError for a
// file that cannot be read or is not understood, for one that cannot be
// reached to see whether it exists, and for a line setting in the
// environment out of its bounds ("NAME in the environment: what is wrong").
DeviceMap readDeviceMap(const std::vector<std::string>& files = deviceMapFiles());

}  // namespace platform
