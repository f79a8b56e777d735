// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/device_map.h"

#include <cstdlib>

namespace platform {
namespace {
std::string fromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : fallback;
}
}  // namespace

std::string Com2DevicePath() {
  return fromEnvironment("COM2", "/dev/ttyS1");
}
std::string GamePortDevicePath() {
  return fromEnvironment("GAMEPORT", "/dev/input/js0");
}

}  // namespace platform
