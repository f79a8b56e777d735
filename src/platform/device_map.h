// Where this machine's devices stand in for the PC's: COM2 and the game port.
// Read from the environment by the platform alone, as a DOS machine's port
// wiring would be configured; the program's own modules never read it.
#pragma once

#include <string>

namespace platform {

std::string Com2DevicePath();      // $COM2, else /dev/ttyS1
std::string GamePortDevicePath();  // $GAMEPORT, else /dev/input/js0

}  // namespace platform
