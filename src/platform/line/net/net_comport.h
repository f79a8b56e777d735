// SPDX-License-Identifier: GPL-3.0-or-later
// The requests of the telnet COM-PORT-OPTION (RFC 2217) that set a serial
// line at the far end of a network connection, as the local port sets it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/line/wire/serial_settings.h"

namespace platform {

inline constexpr std::uint8_t kComPortOption = 44;

// Request codes; the far end answers a request with its code plus 100.
enum class ComPortCommand : std::uint8_t {
  SetBaudRate = 1,
  SetDataSize = 2,
  SetParity = 3,
  SetStopSize = 4,
  SetControl = 5,
};
inline constexpr std::uint8_t kComPortAnswerOffset = 100;

// One request: the bytes between IAC SB COM-PORT-OPTION and IAC SE.
using ComPortRequest = std::vector<std::uint8_t>;

// Speed, data bits, parity, stop bits, no flow control, then RTS and DTR
// down, in that order.
std::vector<ComPortRequest> lineRequests(const SerialSettings& settings);

// The requests whose answers show that the line is set.
inline constexpr ComPortCommand kLineCommands[] = {
    ComPortCommand::SetBaudRate, ComPortCommand::SetDataSize, ComPortCommand::SetParity,
    ComPortCommand::SetStopSize};

ComPortRequest dtrRequest(bool on);

}  // namespace platform
