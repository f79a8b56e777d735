// SPDX-License-Identifier: GPL-3.0-or-later
// A DOS-style serial port: the "COMn:speed,parity,data,stop,options" open
// string, and a port that is opened, written, drained and closed per send
// (or, for a port served over the network, written on one kept connection).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class Parity { None, Even, Odd, Mark, Space };

// What an open string asks for. Time-outs are in milliseconds; 0 means the
// line is not waited for at all.
struct SerialSettings {
  int port = 0;  // the n of COMn
  int baud = 0;
  Parity parity = Parity::None;
  int dataBits = 8;
  int stopBits = 1;
  bool rtsNeverRaised = false;  // RS
  int ctsTimeoutMs = 0;         // CS[n]
  int dsrTimeoutMs = 0;         // DS[n]
  int dcdTimeoutMs = 0;         // CD[n]

  // Start bit, data bits, parity bit and stop bits of one character.
  int bitsPerCharacter() const;
};

// Parses e.g. "COM2:4800,n,8,1,RS,DS,CD". A malformed string, or one asking
// for something this port cannot do, fails with "Bad file name".
SerialSettings ParseOpenString(std::string_view openString);

// The time `byteCount` characters take on the wire at the settings' speed.
std::chrono::nanoseconds WireTime(const SerialSettings& settings, std::size_t byteCount);

// Sleeps until `when`, whatever signals arrive meanwhile.
void SleepUntil(std::chrono::steady_clock::time_point when);

// Whether a send also waits out the wire time on devices that have no wire
// (pty, FIFO, plain file, network). Only a benchmark of the send itself skips it.
enum class WirePace { Wait, Skip };

class NetworkLine;

// One serial port, output only. On a device nothing stays open between
// sends: each send opens it, locks it, sets the line, writes, drains and
// closes. The device may be a serial tty, a pseudo-terminal, a FIFO, or an
// existing regular file (bytes appended raw, no line settings). A missing
// path is an unavailable device, never a new file; so is any other
// character device.
//
// A path "rfc2217:HOST:PORT" or "tcp:HOST:PORT" names a port served over the
// network instead (see network_line.h); a malformed one is "Bad file name".
class SerialPort {
 public:
  SerialPort(std::string devicePath, std::string_view openString, WirePace pace = WirePace::Wait);
  ~SerialPort();
  SerialPort(SerialPort&&) noexcept;
  SerialPort& operator=(SerialPort&&) noexcept;

  // Returns once every byte is out and the device is closed. Failures:
  // "Device unavailable" (missing, no reader, no device, locked for about a
  // second by another user), "Permission denied", "Device I/O error".
  void send(std::span<const std::uint8_t> bytes);

  const SerialSettings& settings() const { return settings_; }
  const std::string& devicePath() const { return devicePath_; }

 private:
  void sendToDevice(std::span<const std::uint8_t> bytes);

  std::string devicePath_;
  SerialSettings settings_;
  WirePace pace_;
  std::unique_ptr<NetworkLine> network_;  // set for a network endpoint
};

}  // namespace platform
