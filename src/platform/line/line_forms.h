// SPDX-License-Identifier: GPL-3.0-or-later
// Which form a serial port's line takes, from its device path.
#pragma once

#include <memory>
#include <string>

#include "platform/line/wire/line_form.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {

// "rfc2217:HOST:PORT" or "tcp:HOST:PORT" is the network line (a malformed
// one fails with "Bad file name"); any other path is a local device. Nothing
// is opened or connected yet.
std::unique_ptr<LineForm> chooseLineForm(const std::string& devicePath,
                                         const SerialSettings& settings, WirePace pace);

}  // namespace platform
