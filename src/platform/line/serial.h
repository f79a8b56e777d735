// SPDX-License-Identifier: GPL-3.0-or-later
// A DOS-style serial port: the "COMn:speed,parity,data,stop,options" open
// string, and a port that is opened, written, drained and closed per send
// (or, for a port served over the network, written on one kept connection).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/line/wire/serial_settings.h"

namespace platform {

class LineForm;

// One serial port, output only. On a device nothing stays open between
// sends: each send opens it, locks it, sets the line, writes, drains and
// closes; a terminal device is claimed for the whole session against other
// programs (port_claim.h). The device may be a serial tty, a pseudo-terminal, a FIFO, or an
// existing regular file (bytes appended raw, no line settings). A missing
// path is an unavailable device, never a new file; so is any other
// character device.
//
// A path "rfc2217:HOST:PORT" or "tcp:HOST:PORT" names a port served over the
// network instead (see net/network_line.h); a malformed one is "Bad file name".
//
// `tuning` is what the machine's wiring of the port changes in the open
// string's settings (the stop bits, a pause after each character).
class SerialPort {
 public:
  // A device another program has fails at once: "Device unavailable", the
  // DeviceFailure naming who holds it.
  SerialPort(std::string devicePath, std::string_view openString, WirePace pace = WirePace::Wait,
             const LineTuning& tuning = {});
  ~SerialPort();
  SerialPort(SerialPort&&) noexcept;
  SerialPort& operator=(SerialPort&&) noexcept;

  // Returns once every byte is out and the device is closed. Failures, each
  // a DeviceFailure naming the port and its path (as the constructor's "Bad
  // file name" is): "Device unavailable" (missing, no reader, no device,
  // locked for about a second by another user), "Permission denied",
  // "Device I/O error"; its bytesOut() is Part when some of the bytes had
  // gone when the line failed. Once a signal has asked the program to end, a send
  // not yet begun throws SignalEnd instead (the first time), and one under
  // way has a few seconds at most to get its bytes out.
  void send(std::span<const std::uint8_t> bytes);

  std::string deviceName() const;  // "COM2"

 private:
  std::string devicePath_;
  SerialSettings settings_;
  std::unique_ptr<LineForm> form_;  // the device, or the network line
};

}  // namespace platform
