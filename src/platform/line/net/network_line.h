// SPDX-License-Identifier: GPL-3.0-or-later
// COM2 on a serial port served over the network (ser2net and its kin). One
// connection for the session, made at the first command and kept until it
// fails; each command still writes its bytes and then takes their wire time,
// so the radio's pace is the same as on a local port.
//
// With rfc2217: the line is set from here as a local port's open sets it
// (speed, framing, no flow control, RTS down), and DTR is raised before each
// block and dropped after its wire time. With tcp: the far end's own
// configuration holds for the line and its modem lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/line/net/net_endpoint.h"
#include "platform/line/wire/line_form.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {

class NetDialer;
class NetStream;
class TelnetLine;

class NetworkLine : public LineForm {
 public:
  NetworkLine(NetEndpoint endpoint, const SerialSettings& settings, WirePace pace);
  // The same, reaching the far end and keeping time through `dialer`.
  NetworkLine(NetEndpoint endpoint, const SerialSettings& settings, WirePace pace,
              NetDialer& dialer);
  ~NetworkLine();
  NetworkLine(const NetworkLine&) = delete;
  NetworkLine& operator=(const NetworkLine&) = delete;

  // Returns once the bytes are written and their wire time is over.
  // Failures: at the first command, "Device unavailable" (no such name, no
  // one listening, no answer within 2 s); later, a connection the far end
  // closed is made again once, and a write or a reconnect that fails is
  // "Device I/O error". The far end closing with words of its own ("Port
  // already in use") is "Device unavailable: " and those words. A failure
  // once the block's bytes have begun to go is a PartSentFailure. After any
  // failure the connection is dropped, and the next command connects as the
  // first did.
  void send(std::span<const std::uint8_t> bytes) override;

 private:
  using Clock = std::chrono::steady_clock;
  enum class Attempt { First, Again };

  void sendOnConnection(std::span<const std::uint8_t> bytes);
  void connect(Attempt attempt);
  void setLine(const char* failure, Clock::time_point deadline);
  bool waitFor(const std::function<bool()>& done, Clock::time_point deadline);
  void takeIncoming(Clock::time_point deadline);
  void keepWords(const std::string& text);
  void wireWait(Clock::time_point until);
  void putData(std::span<const std::uint8_t> piece);
  void put(const std::string& bytes, const char* failure, Clock::time_point deadline);
  [[noreturn]] void fail(const char* otherwise) const;

  NetEndpoint endpoint_;
  SerialSettings settings_;
  WirePace pace_;
  NetDialer& dialer_;
  std::unique_ptr<NetStream> socket_;
  std::unique_ptr<TelnetLine> telnet_;  // rfc2217 only
  std::string words_;                   // what the far end said lately
  bool ended_ = false;                  // the far end closed or reset the connection
  bool blockBegun_ = false;             // this send's block has begun to go
};

}  // namespace platform
