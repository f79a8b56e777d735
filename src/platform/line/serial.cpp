// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port: its settings, and the form its line takes.
#include "platform/line/serial.h"

#include <string>
#include <utility>

#include "platform/failures/failure.h"
#include "platform/line/line_forms.h"
#include "platform/line/port_holders.h"
#include "platform/line/wire/line_form.h"
#include "platform/signals/end_signals.h"

namespace platform {

SerialPort::SerialPort(std::string devicePath, std::string_view openString, WirePace pace,
                       const LineTuning& tuning)
    : devicePath_(std::move(devicePath)), settings_(tuned(parseOpenString(openString), tuning)) {
  // No handshake line is ever looked at, so a string that asks to wait for
  // one cannot be honoured.
  if (settings_.ctsTimeoutMs != 0 || settings_.dsrTimeoutMs != 0 || settings_.dcdTimeoutMs != 0) {
    throw Failure(message::kBadFileName);
  }
  try {
    form_ = chooseLineForm(devicePath_, settings_, pace);
  } catch (const PortInUse& inUse) {
    throw DeviceFailure(inUse.what(), deviceName(), devicePath_).withHolder(inUse.holder());
  } catch (const Failure& failure) {
    throw DeviceFailure(failure.what(), deviceName(), devicePath_);
  }
}

SerialPort::~SerialPort() = default;
SerialPort::SerialPort(SerialPort&&) noexcept = default;
SerialPort& SerialPort::operator=(SerialPort&&) noexcept = default;

void SerialPort::send(std::span<const std::uint8_t> bytes) {
  // A block is not begun once a signal has asked the program to end: the
  // program's end decides what still goes out. One already on its way is let out.
  end_signals::takeIfNoted();
  try {
    form_->send(bytes);
  } catch (const DeviceFailure&) {
    throw;
  } catch (const PortInUse& inUse) {
    throw DeviceFailure(inUse.what(), deviceName(), devicePath_).withHolder(inUse.holder());
  } catch (const PartSentFailure& failure) {
    throw DeviceFailure(failure.what(), deviceName(), devicePath_, BytesOut::Part);
  } catch (const Failure& failure) {
    throw DeviceFailure(failure.what(), deviceName(), devicePath_);
  }
}

std::string SerialPort::deviceName() const {
  return "COM" + std::to_string(settings_.port);
}

}  // namespace platform
