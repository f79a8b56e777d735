// SPDX-License-Identifier: GPL-3.0-or-later
// The telnet layer of an RFC 2217 line, on libtelnet: negotiation, IAC
// doubling and sub-negotiations. Bytes from the socket go in; the bytes to
// write come out; plain data from the far end (ser2net's own words before it
// closes, say) is kept as text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/line/net/net_comport.h"

namespace platform {

class TelnetLine {
 public:
  // Offers COM-PORT-OPTION and binary transmission both ways.
  TelnetLine();
  ~TelnetLine();
  TelnetLine(const TelnetLine&) = delete;
  TelnetLine& operator=(const TelnetLine&) = delete;

  void receive(std::span<const std::uint8_t> bytes);
  void sendData(std::span<const std::uint8_t> bytes);
  void sendComPort(const ComPortRequest& request);

  // What is to be written to the socket, and what the far end sent as data,
  // each since the last call.
  std::string takeOutgoing();
  std::string takeText();

  // Whether the far end has agreed to COM-PORT-OPTION (a refusal simply
  // never agrees), and whether it has answered a request of this kind.
  bool comPortAgreed() const;
  bool answered(ComPortCommand command) const;

  // What libtelnet's events are gathered into.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
