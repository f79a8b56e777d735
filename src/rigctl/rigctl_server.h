// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon's listener and its clients: each joins the program's one
// wait, so requests are answered on every screen. At most eight clients; when
// all eight places are taken, the one silent longest gives its place to a
// newcomer if it has sent nothing for 10 s. Each request line is answered in
// order; a client that sends a line of more than 1 KiB without a line end, or
// stops reading its answers, is dropped.
//
// Sets of the frequency never queue up for the line, however fast they come:
// one set at most waits, the newest asked for by any client, and it goes out
// once the user has nothing waiting (platform::IdleWork), so that keys and
// clicks go first. Each set is answered when the block that carries it, or a
// newer set, has gone out, with what became of that block.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/listener/tcp_listener.h"
#include "platform/screen/input_source.h"
#include "rigctl/rigctl_protocol.h"

namespace rigctl {

class Server {
 public:
  static constexpr int kMaxClients = 8;
  static constexpr std::size_t kMaxLine = 1024;
  static constexpr std::size_t kMaxPending = 64 * 1024;
  // The most read from one client at one wake.
  static constexpr std::size_t kMaxRead = 256 * 1024;
  // A client silent this long may lose its place to a newcomer.
  static constexpr std::chrono::seconds kIdleLimit{10};

  using Clock = std::chrono::steady_clock;
  // Without a listener (nullptr), only the clients handed to adopt() are
  // served. `now` tells the time (a test's own clock).
  Server(platform::InputSources& sources, std::unique_ptr<platform::TcpListener> listener,
         Station& station, std::function<Clock::time_point()> now = Clock::now);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Serves one more client, already connected. When eight are being served,
  // the one that has sent nothing for longest is dropped for it if that is
  // kIdleLimit or more; otherwise the newcomer is refused (closed at once).
  void adopt(std::unique_ptr<platform::ByteStream> client);

 private:
  class Listening;
  class Client;
  class Tuning;
  void accept();
  void reap();
  // Makes a place for a newcomer when all are taken; whether there is one.
  bool place();
  // A client's set: the next block carries it, unless a newer one comes.
  void ask(long hz);
  // Sends the set waiting, and answers every set that waited for it.
  void tune();

  platform::InputSources& sources_;
  std::unique_ptr<platform::TcpListener> listener_;
  Station& station_;
  std::function<Clock::time_point()> now_;
  std::unique_ptr<Listening> listening_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::optional<long> waitingHz_;
  std::unique_ptr<Tuning> tuning_;
};

}  // namespace rigctl
