// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigctl/rigctl_server.h"

#include <poll.h>

#include <algorithm>
#include <string>

namespace rigctl {

class Server::Listening : public platform::InputSource {
 public:
  explicit Listening(Server& server) : server_(server) {}
  int fd() const override { return server_.listener_->fd(); }
  short events() const override { return POLLIN; }
  void serve(short) override { server_.accept(); }

 private:
  Server& server_;
};

class Server::Client : public platform::InputSource {
 public:
  Client(Server& server, std::unique_ptr<platform::ByteStream> socket)
      : server_(server), socket_(std::move(socket)), heard_(server.now_()) {}

  int fd() const override { return socket_->fd(); }
  // Once it has asked to quit, nothing more is read: its answers go out,
  // then it is closed.
  short events() const override {
    return short((quitting_ ? 0 : POLLIN) | (pending_.empty() ? 0 : POLLOUT));
  }
  bool dead() const { return dead_; }
  // When it last sent anything (or connected).
  Clock::time_point heard() const { return heard_; }

  void serve(short revents) override {
    if (dead_) return;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
      if (quitting_) return close();  // gone before it read them all
      receive();
    }
    if (!dead_) flush();
  }

  void close() {
    if (dead_) return;
    dead_ = true;
    server_.sources_.removeSource(*this);
    socket_->close();
  }

 private:
  void receive() {
    std::optional<std::string> got = socket_->receive(4096);
    if (!got) return;
    if (got->empty()) return close();  // gone, mid-line or not
    heard_ = server_.now_();
    input_ += *got;
    std::size_t start = 0;
    for (std::size_t end; (end = input_.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string_view line(input_.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Answer a = line.size() > kMaxLine ? Answer{"RPRT " + std::to_string(kInvalid) + "\n"}
                                        : Respond(line, server_.station_);
      pending_ += a.text;
      if (a.close) {
        quitting_ = true;
        input_.clear();
        return;
      }
    }
    input_.erase(0, start);
    if (input_.size() > kMaxLine) close();  // no line end in sight
  }

  void flush() {
    if (!pending_.empty()) {
      long sent = socket_->send(pending_);
      if (sent < 0) return close();
      pending_.erase(0, std::size_t(sent));
    }
    if (pending_.size() > kMaxPending || (quitting_ && pending_.empty())) close();
  }

  Server& server_;
  std::unique_ptr<platform::ByteStream> socket_;
  std::string input_, pending_;
  Clock::time_point heard_;
  bool quitting_ = false, dead_ = false;
};

Server::Server(platform::InputSources& sources, std::unique_ptr<platform::TcpListener> listener,
               Station& station, std::function<Clock::time_point()> now)
    : sources_(sources),
      listener_(std::move(listener)),
      station_(station),
      now_(std::move(now)),
      listening_(listener_ ? std::make_unique<Listening>(*this) : nullptr) {
  if (listening_) sources_.addSource(*listening_);
}

Server::~Server() {
  for (auto& c : clients_) c->close();
  if (listening_) sources_.removeSource(*listening_);
}

void Server::reap() {
  std::erase_if(clients_, [](const std::unique_ptr<Client>& c) { return c->dead(); });
}

void Server::accept() {
  while (std::optional<platform::StreamSocket> socket = listener_->accept()) {
    adopt(std::make_unique<platform::StreamSocket>(std::move(*socket)));
  }
}

bool Server::place() {
  reap();
  if (int(clients_.size()) < kMaxClients) return true;
  auto silent =
      std::min_element(clients_.begin(), clients_.end(),
                       [](const auto& a, const auto& b) { return a->heard() < b->heard(); });
  if (now_() - (*silent)->heard() < kIdleLimit) return false;
  (*silent)->close();
  clients_.erase(silent);
  return true;
}

void Server::adopt(std::unique_ptr<platform::ByteStream> client) {
  if (!place()) return;  // refused: closed at once
  clients_.push_back(std::make_unique<Client>(*this, std::move(client)));
  sources_.addSource(*clients_.back());
}

}  // namespace rigctl
