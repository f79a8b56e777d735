// SPDX-License-Identifier: GPL-3.0-or-later
// The few XML-RPC calls the tests and benchmarks make to fldigi, over
// loopback HTTP: one connection a call, the answer read to its end.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "harness/loopback.h"

namespace harness {

// The answer's body to a call of `method` with these <param> elements, or
// nothing when the server did not answer within the timeout.
inline std::optional<std::string> XmlRpcCall(
    int port, const std::string& method, const std::string& params = "",
    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const int fd = ConnectLoopback(port);
  if (fd < 0) return std::nullopt;
  const std::string body = "<?xml version=\"1.0\"?><methodCall><methodName>" + method +
                           "</methodName><params>" + params + "</params></methodCall>";
  const std::string request =
      "POST /RPC2 HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  std::string answer;
  if (::write(fd, request.data(), request.size()) == ssize_t(request.size())) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          giveUp - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      answer.append(buffer, std::size_t(n));
    }
  }
  ::close(fd);
  const std::size_t start = answer.find("<methodResponse>");
  if (start == std::string::npos) return std::nullopt;
  return answer.substr(start);
}

// The first <double> of an answer.
inline std::optional<double> FirstDouble(const std::optional<std::string>& answer) {
  if (!answer) return std::nullopt;
  const std::size_t at = answer->find("<double>");
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(answer->c_str() + at + 8, nullptr);
}

// fldigi's idea of the dial frequency in Hz.
inline std::optional<double> FldigiFrequency(int port) {
  return FirstDouble(XmlRpcCall(port, "main.get_frequency"));
}

// Sets fldigi's dial, which it passes on to the rig.
inline bool SetFldigiFrequency(int port, double hz) {
  return FirstDouble(XmlRpcCall(port, "main.set_frequency",
                                "<param><value><double>" + std::to_string(hz) +
                                    "</double></value></param>"))
      .has_value();
}

}  // namespace harness
