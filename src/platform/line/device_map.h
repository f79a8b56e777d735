// SPDX-License-Identifier: GPL-3.0-or-later
// Where this machine's devices stand in for the PC's: COM2 and the game port.
// Set up by the platform alone, as a DOS machine's port wiring would be: the
// environment (COM2, GAMEPORT, COM2_STOP_BITS, COM2_BYTE_GAP_MS) over a saved
// device map file over the defaults. The program's own modules never read any
// of it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failures/failure.h"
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
// wrong", or "FILE: what is wrong" for the file as a whole.
class DeviceMapError : public std::runtime_error {
 public:
  explicit DeviceMapError(const std::string& what) : std::runtime_error(what) {}
};

// The files a device map is looked for in, in order: the user's own
// ($XDG_CONFIG_HOME/ft757/devices, or ~/.config/ft757/devices when that
// variable is not an absolute path), then the machine's /etc/ft757/devices.
std::vector<std::string> DeviceMapFiles();

// One device map file's text: lines NAME=VALUE (COM2, GAMEPORT,
// COM2_STOP_BITS, COM2_BYTE_GAP_MS, MODE), comment lines starting with #,
// blank lines. Blanks around a name and a value are dropped; a value is taken
// as it stands (no quotes, no ~ or $ expansion) and must be an absolute path,
// or for COM2 a network port; COM2_STOP_BITS is 1 or 2, COM2_BYTE_GAP_MS a
// whole number of milliseconds from 0 to 100 (MODE's is the program's to
// check). Sets what the text names; throws
// DeviceMapError at the first line not understood.
void ReadDeviceMapText(std::string_view text, const std::string& file, DeviceMap& map);

// The device map the program runs with: the defaults, over them the first of
// `files` that exists (the others are not read), over that each of its names
// from the environment that is set and not empty. Throws DeviceMapError for a
// file that cannot be read or is not understood, and for a line setting in
// the environment out of its bounds ("NAME in the environment: what is
// wrong").
DeviceMap ReadDeviceMap(const std::vector<std::string>& files = DeviceMapFiles());

// What the shell's terminal is told when a device fails the program, with
// no line end after it: "ft757: MESSAGE (COM2 is WHAT)", then what to do
// about it, broken between words to fit 80 columns.
std::string DeviceFailureReport(const DeviceFailure& failure);

}  // namespace platform
