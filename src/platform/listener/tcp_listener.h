// SPDX-License-Identifier: GPL-3.0-or-later
// A listening TCP socket and the connections it accepts, non-blocking, for a
// service that joins the program's one wait (input_source.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace platform {

// What a service reads its client's bytes from and writes its answers to:
// a connected socket, or bytes in memory for a test that drives the service
// without the network.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // The descriptor to poll (-1 for a stream that has none).
  virtual int fd() const = 0;
  virtual void close() = 0;
  // What has arrived, up to `max` bytes: nullopt when nothing waits now, an
  // empty text at the end of the stream or on an error.
  virtual std::optional<std::string> receive(std::size_t max) = 0;
  // Sends as much as the stream takes now; returns how much, or -1 when the
  // connection has failed.
  virtual long send(const std::string& bytes) = 0;
};

// A connected stream socket, non-blocking; closed when destroyed.
class StreamSocket : public ByteStream {
 public:
  explicit StreamSocket(int fd) : fd_(fd) {}
  ~StreamSocket() override;
  StreamSocket(StreamSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  StreamSocket& operator=(StreamSocket&&) = delete;
  StreamSocket(const StreamSocket&) = delete;

  int fd() const override { return fd_; }
  void close() override;
  std::optional<std::string> receive(std::size_t max) override;
  long send(const std::string& bytes) override;

 private:
  int fd_;
};

// Every connection it accepts sends no small write late (TCP_NODELAY) and
// has TCP keepalive on, so that a peer that has gone without a word (a
// laptop asleep or without power) is found: the first probe after
// kKeepaliveIdle without traffic, then one every kKeepaliveInterval, and
// after kKeepaliveProbes unanswered the connection fails.
class TcpListener {
 public:
  static constexpr std::chrono::seconds kKeepaliveIdle{30};
  static constexpr std::chrono::seconds kKeepaliveInterval{10};
  static constexpr int kKeepaliveProbes = 3;
  // How long accepting rests when the process or the system is out of
  // descriptors (or of socket memory): the connection stays queued and the
  // listening socket readable, so trying again at once would only spin.
  static constexpr std::chrono::milliseconds kRestWhenOut{100};

  // Listens on `host` (an IPv4 or IPv6 address, no name lookup) and `port`.
  // Throws std::runtime_error with the system's words when it cannot.
  TcpListener(const std::string& host, int port);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // The descriptor to poll for the next connection: the listening socket,
  // or while accepting rests, a timer that becomes readable at its end.
  int fd() const { return resting_ ? timer_ : fd_; }
  // The port actually bound (for a port of 0, the one the system chose).
  int port() const;
  // The next waiting connection, if any. Out of descriptors, none, and
  // accepting rests for kRestWhenOut; called once the rest is over (or
  // before), it tries again.
  std::optional<StreamSocket> accept();
  // Whether accepting rests now.
  bool resting() const { return resting_; }

 private:
  void rest();

  int fd_ = -1;
  int timer_ = -1;  // made at the start: none may be left when it is needed
  bool resting_ = false;
};

}  // namespace platform
