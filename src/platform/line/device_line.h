// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line on a local device. Nothing stays open between sends: each
// send opens the device, locks it, sets the line, writes, drains and closes;
// but a terminal device is claimed for the whole session (port_claim.h).
// The device may be a serial tty, a pseudo-terminal, a FIFO, or an existing
// regular file (bytes appended raw, no line settings). A missing path is an
// unavailable device, never a new file; so is any other character device.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/line/port_claim.h"
#include "platform/line/wire/line_form.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {

class DeviceLine : public LineForm {
 public:
  // Throws PortInUse for a device another program has.
  DeviceLine(std::string path, const SerialSettings& settings, WirePace pace);

  // Failures as SerialPort::send gives them for a device.
  void send(std::span<const std::uint8_t> bytes) override;

 private:
  std::string path_;
  SerialSettings settings_;
  WirePace pace_;
  PortClaim claim_;
};

}  // namespace platform
