// SPDX-License-Identifier: GPL-3.0-or-later
// Where this machine's devices stand in for the PC's: COM2 and the game port.
// Read from the environment by the platform alone, as a DOS machine's port
// wiring would be configured; the program's own modules never read it.
#pragma once

#include <string>

namespace platform {

// $COM2, else /dev/ttyS1. COM2 may also name a port served over the network,
// "rfc2217:HOST:PORT" or "tcp:HOST:PORT"; the serial port tells them apart.
std::string Com2DevicePath();

std::string GamePortDevicePath();  // $GAMEPORT, else /dev/input/js0

}  // namespace platform
