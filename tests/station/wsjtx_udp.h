// SPDX-License-Identifier: GPL-3.0-or-later
// WSJT-X's UDP messages from the server's side: its Status messages (the dial
// frequency and the mode), and the Configure and Close messages it accepts.
// Each message is a Qt data stream, big-endian: the magic number, the schema,
// the type, the sender's id, then the fields of that type.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

struct WsjtxStatus {
  std::uint64_t dialHz = 0;
  std::string mode;
};

class WsjtxUdp {
 public:
  static constexpr std::uint32_t kMagic = 0xadbccbda;
  enum Type : std::uint32_t { Heartbeat = 0, Status = 1, Close = 6, Configure = 15 };

  // Bound to 127.0.0.1 on a port of its own.
  WsjtxUdp() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), length);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  ~WsjtxUdp() { ::close(fd_); }
  WsjtxUdp(const WsjtxUdp&) = delete;
  WsjtxUdp& operator=(const WsjtxUdp&) = delete;

  int port() const { return port_; }
  bool heard() const { return !id_.empty(); }
  const std::optional<WsjtxStatus>& last() const { return last_; }

  // Reads messages until the latest Status satisfies `done` (it may already),
  // or the timeout passes.
  bool waitForStatus(const std::function<bool(const WsjtxStatus&)>& done,
                     std::chrono::milliseconds timeout) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (last_ && done(*last_)) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          giveUp - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, int(left.count())) > 0) receive();
    }
  }
  bool waitForDial(std::uint64_t hz, std::chrono::milliseconds timeout) {
    return waitForStatus([hz](const WsjtxStatus& s) { return s.dialHz == hz; }, timeout);
  }

  // Switches WSJT-X's mode, as its mode menu does; every other field "no change".
  bool configureMode(const std::string& mode) {
    std::string m = header(Configure);
    text(m, mode);
    number(m, kNoChange);  // frequency tolerance
    null(m);               // submode
    m += '\0';             // fast mode
    number(m, kNoChange);  // T/R period
    number(m, kNoChange);  // Rx DF
    null(m);               // DX call
    null(m);               // DX grid
    m += '\0';             // generate messages
    return send(m);
  }
  // Asks WSJT-X to save its settings and end.
  bool close() { return send(header(Close)); }

 private:
  static constexpr std::uint32_t kNoChange = 0xffffffff;

  void receive() {
    char buffer[65536];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n =
        ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n <= 0) return;
    Reader r{std::string(buffer, std::size_t(n))};
    if (r.u32() != kMagic) return;
    const std::uint32_t schema = r.u32();
    const std::uint32_t type = r.u32();
    const std::string id = r.utf8();
    if (!r.ok) return;
    peer_ = from;
    schema_ = schema;
    id_ = id;
    if (type != Status) return;
    WsjtxStatus s;
    s.dialHz = r.u64();
    s.mode = r.utf8();
    if (r.ok) last_ = s;
  }

  struct Reader {
    std::string bytes;
    std::size_t at = 0;
    bool ok = true;
    std::uint64_t take(int n) {
      if (at + std::size_t(n) > bytes.size()) {
        ok = false;
        return 0;
      }
      std::uint64_t v = 0;
      for (int i = 0; i < n; ++i) v = v << 8 | std::uint8_t(bytes[at++]);
      return v;
    }
    std::uint32_t u32() { return std::uint32_t(take(4)); }
    std::uint64_t u64() { return take(8); }
    std::string utf8() {
      const std::uint32_t n = u32();
      if (!ok || n == 0xffffffff) return "";
      if (at + n > bytes.size()) {
        ok = false;
        return "";
      }
      std::string s = bytes.substr(at, n);
      at += n;
      return s;
    }
  };

  static void number(std::string& m, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) m += char(v >> shift & 0xff);
  }
  static void text(std::string& m, const std::string& s) {
    number(m, std::uint32_t(s.size()));
    m += s;
  }
  static void null(std::string& m) { number(m, 0xffffffff); }

  std::string header(Type type) const {
    std::string m;
    number(m, kMagic);
    number(m, schema_);
    number(m, type);
    text(m, id_);
    return m;
  }
  bool send(const std::string& m) {
    if (!heard()) return false;
    return ::sendto(fd_, m.data(), m.size(), 0, reinterpret_cast<const sockaddr*>(&peer_),
                    sizeof peer_) == ssize_t(m.size());
  }

  int fd_ = -1;
  int port_ = 0;
  sockaddr_in peer_{};
  std::uint32_t schema_ = 2;
  std::string id_;
  std::optional<WsjtxStatus> last_;
};

}  // namespace testing_support
