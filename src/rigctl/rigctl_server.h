// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon's listener and its clients: each joins the program's one
// wait, so requests are answered on every screen. At most eight clients; each
// request line is answered in order; a client that sends a line of more than
// 1 KiB without a line end, or stops reading its answers, is dropped.
#pragma once

#include <memory>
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

  // Without a listener (nullptr), only the clients handed to adopt() are served.
  Server(platform::InputSources& sources, std::unique_ptr<platform::TcpListener> listener,
         Station& station);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Serves one more client, already connected; refused (closed at once)
  // when eight are being served.
  void adopt(std::unique_ptr<platform::ByteStream> client);

 private:
  class Listening;
  class Client;
  void accept();
  void reap();

  platform::InputSources& sources_;
  std::unique_ptr<platform::TcpListener> listener_;
  Station& station_;
  std::unique_ptr<Listening> listening_;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace rigctl
