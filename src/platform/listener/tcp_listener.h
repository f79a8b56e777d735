// SPDX-License-Identifier: GPL-3.0-or-later
// A listening TCP socket and the connections it accepts, non-blocking, for a
// service that joins the program's one wait (input_source.h).
#pragma once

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

class TcpListener {
 public:
  // Listens on `host` (an IPv4 or IPv6 address, no name lookup) and `port`.
  // Throws std::runtime_error with the system's words when it cannot.
  TcpListener(const std::string& host, int port);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  int fd() const { return fd_; }
  // The port actually bound (for a port of 0, the one the system chose).
  int port() const;
  // The next waiting connection, if any.
  std::optional<StreamSocket> accept();

 private:
  int fd_ = -1;
};

}  // namespace platform
