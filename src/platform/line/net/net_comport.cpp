// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/net/net_comport.h"

namespace platform {
namespace {

// SET-CONTROL values.
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kDtrOn = 8;
constexpr std::uint8_t kDtrOff = 9;
constexpr std::uint8_t kRtsOff = 12;

// Fits the commands that take a single value byte; the speed takes four, so lineRequests spells
// that one out.
ComPortRequest request(ComPortCommand command, std::uint8_t value) {
  return {static_cast<std::uint8_t>(command), value};
}

// No parity shares the final return, so a value outside the enum is also sent as 1.
std::uint8_t parityCode(Parity parity) {
  switch (parity) {
    case Parity::Odd:
      return 2;
    case Parity::Even:
      return 3;
    case Parity::Mark:
      return 4;
    case Parity::Space:
      return 5;
    case Parity::None:
      break;
  }
  return 1;
}

}  // namespace

// A speed of 4800 is 0x12C0, so the first request is the bytes 1, 0, 0, 0x12, 0xC0. Data and stop
// bits are sent as their own values, while parity goes through parityCode. The last three requests
// share one command code, so TelnetLine's answer bits cannot tell them apart.
std::vector<ComPortRequest> lineRequests(const SerialSettings& s) {
  const auto baud = static_cast<std::uint32_t>(s.baud);
  return {
      // The speed goes in network byte order.
      {static_cast<std::uint8_t>(ComPortCommand::SetBaudRate),
       static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
       static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)},
      request(ComPortCommand::SetDataSize, static_cast<std::uint8_t>(s.dataBits)),
      request(ComPortCommand::SetParity, parityCode(s.parity)),
      request(ComPortCommand::SetStopSize, static_cast<std::uint8_t>(s.stopBits)),
      request(ComPortCommand::SetControl, kNoFlowControl),
      request(ComPortCommand::SetControl, kRtsOff),
      request(ComPortCommand::SetControl, kDtrOff),
  };
}

// Off gives the same bytes, 5 and 9, that end lineRequests; on gives 5 and 8.
ComPortRequest dtrRequest(bool on) {
  return request(ComPortCommand::SetControl, on ? kDtrOn : kDtrOff);
}

}  // namespace platform
