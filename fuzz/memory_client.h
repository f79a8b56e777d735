// SPDX-License-Identifier: GPL-3.0-or-later
// A rig daemon client in memory: the bytes it has sent wait to be read, and
// what the server writes is taken as far as the client's room allows. The
// peer outlives the stream the server holds, so that a fuzz target can still
// check a client the server has let go: how much was read, what was taken,
// whether it was closed.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/listener/tcp_listener.h"

namespace fuzzing {

struct MemoryPeer {
  void arrive(std::string_view bytes) { incoming.append(bytes); }
  bool hasIncoming() const { return given < incoming.size() || endSent; }
  // The server has read the end itself.
  bool ended() const { return endSent && given == incoming.size(); }

  std::string incoming, taken;
  std::size_t given = 0, room = 0;
  bool endSent = false, closed = false, usedAfterClose = false;
};

class MemoryClient : public platform::ByteStream {
 public:
  explicit MemoryClient(std::shared_ptr<MemoryPeer> peer) : peer_(std::move(peer)) {}
  ~MemoryClient() override { peer_->closed = true; }

  int fd() const override { return -1; }
  void close() override { peer_->closed = true; }
  std::optional<std::string> receive(std::size_t max) override {
    MemoryPeer& p = *peer_;
    p.usedAfterClose |= p.closed;
    if (p.given == p.incoming.size()) {
      if (p.endSent) return std::string();
      return std::nullopt;
    }
    const std::size_t n = std::min(max, p.incoming.size() - p.given);
    std::string got = p.incoming.substr(p.given, n);
    p.given += n;
    return got;
  }
  long send(const std::string& bytes) override {
    MemoryPeer& p = *peer_;
    p.usedAfterClose |= p.closed;
    const std::size_t n = std::min(p.room, bytes.size());
    p.taken.append(bytes, 0, n);
    p.room -= n;
    return long(n);
  }

 private:
  std::shared_ptr<MemoryPeer> peer_;
};

}  // namespace fuzzing
