// A listening TCP socket and the connections it accepts, non-blocking, for a
// service that joins the program's one wait (input_source.h).
#pragma once

#include <optional>
#include <string>

namespace platform {

// A connected stream socket, non-blocking; closed when destroyed.
class StreamSocket {
 public:
  explicit StreamSocket(int fd) : fd_(fd) {}
  ~StreamSocket();
  StreamSocket(StreamSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  StreamSocket& operator=(StreamSocket&&) = delete;
  StreamSocket(const StreamSocket&) = delete;

  int fd() const { return fd_; }
  void close();
  // What has arrived, up to `max` bytes: nullopt when nothing waits now, an
  // empty text at the end of the stream or on an error.
  std::optional<std::string> receive(std::size_t max);
  // Sends as much as the socket takes now; returns how much, or -1 when the
  // connection has failed.
  long send(const std::string& bytes);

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
