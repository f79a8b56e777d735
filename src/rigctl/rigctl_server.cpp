// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigctl/rigctl_server.h"

#include <poll.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <string>

namespace rigctl {

// Joins a listening socket and its clients to a shared wait through sources_. Listening hands
// accepted sockets to adopt, which wraps each in a Client. A Client gathers bytes in input_,
// answers each whole line into pending_ and sends from there as much as the socket takes. A closed
// client is only marked dead; it leaves clients_ at a later adopt.
class Server::Listening : public platform::InputSource {
 public:
  explicit Listening(Server& server) : server_(server) {}
  int fd() const override { return server_.listener_->fd(); }
  short events() const override { return POLLIN; }
  void serve(short) override { server_.accept(); }

 private:
  Server& server_;
};

// The one set waiting for the line: done once the user has nothing waiting.
class Server::Tuning : public platform::IdleWork {
 public:
  explicit Tuning(Server& server) : server_(server) {}
  bool due() const override { return server_.waitingHz_.has_value(); }
  void run() override { server_.tune(); }

 private:
  Server& server_;
};

// A client's requests are answered in order. A set of the frequency waits
// for the next block, and the sets that follow it join it; any other command
// after them waits until they are answered, and with it the rest of what the
// client sent, which is not read meanwhile.
class Server::Client : public platform::InputSource {
 public:
  Client(Server& server, std::unique_ptr<platform::ByteStream> socket)
      : server_(server), socket_(std::move(socket)), heard_(server.now_()) {}

  int fd() const override { return socket_->fd(); }
  // Once it has asked to quit or sent its last byte, nothing more is read:
  // its answers go out, then it is closed.
  short events() const override {
    const bool reading = !finishing_ && queued_.empty();
    return short((reading ? POLLIN : 0) | (pending_.empty() ? 0 : POLLOUT));
  }
  bool dead() const { return dead_; }
  // When it last sent anything (or connected).
  Clock::time_point heard() const { return heard_; }

  void serve(short revents) override {
    if (dead_) return;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
      if (finishing_) return close();  // gone before it read them all
      receive();
    }
    if (!dead_) flush();
  }

  // The block that its waiting sets waited for has gone out (or failed):
  // they are answered, and what waited behind them.
  void settle(Station::SetResult result) {
    if (dead_ || held_.empty()) return;
    for (const Held& h : held_) {
      const std::string answer = setAnswer(h.set, result);
      for (std::size_t i = 0; i < h.times; ++i) pending_ += answer;
    }
    held_.clear();
    take();
    flush();
  }

  void close() {
    if (dead_) return;
    // This runs inside the client's own serve, so the object must outlive the call; reap deletes
    // it later. The flag also makes a second close do nothing.
    dead_ = true;
    server_.sources_.removeSource(*this);
    socket_->close();
  }

 private:
  // A flood is read whole at one wake (a client's socket holds less than
  // kMaxRead), so that the block sent next carries the newest set in it.
  void receive() {
    for (std::size_t read = 0; read < kMaxRead;) {
      std::optional<std::string> got = socket_->receive(kPiece);
      if (!got) break;
      if (got->empty()) {
        finishing_ = true;  // its last byte: what came before is answered
        break;
      }
      heard_ = server_.now_();
      input_ += *got;
      read += got->size();
      if (got->size() < kPiece) break;  // all there was
    }
    take();
  }

  void take() {
    advance();
    if (!finishing_ && queued_.empty() && unended() > kMaxLine) close();  // no line end in sight
  }

  // Answers in order what can be answered now.
  void advance() {
    for (;;) {
      while (queued_.empty()) {
        if (!nextLine()) return compact();
      }
      Request& r = queued_.front();
      if (std::optional<long> hz = setHz(r)) {
        hold(std::move(r));
        queued_.pop_front();
        server_.ask(*hz);
        continue;
      }
      if (!held_.empty()) return compact();  // after the block
      pending_ += answerNow(r, server_.station_);
      if (quits(r)) {
        finishing_ = true;
        queued_.clear();
        input_.clear();
        at_ = 0;
        return;
      }
      queued_.pop_front();
    }
  }
  // A flood's short answers are all alike: a run of them is kept once.
  void hold(Request&& set) {
    if (!set.extended && !held_.empty() && !held_.back().set.extended) {
      ++held_.back().times;
      return;
    }
    held_.push_back({std::move(set), 1});
  }
  // Takes the commands of the next whole line; whether there was one.
  bool nextLine() {
    const std::size_t end = input_.find('\n', at_);
    if (end == std::string::npos) return false;
    std::string_view line(input_.data() + at_, end - at_);
    at_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<Request> commands =
        line.size() > kMaxLine ? std::vector<Request>{kUnreadable} : commandsOf(line);
    queued_.assign(std::make_move_iterator(commands.begin()),
                   std::make_move_iterator(commands.end()));
    return true;
  }
  void compact() {
    input_.erase(0, at_);
    at_ = 0;
  }
  // The bytes after the last line end.
  std::size_t unended() const {
    const std::size_t last = input_.rfind('\n');
    return last == std::string::npos ? input_.size() : input_.size() - last - 1;
  }

  void flush() {
    if (!pending_.empty()) {
      long sent = socket_->send(pending_);
      if (sent < 0) return close();
      pending_.erase(0, std::size_t(sent));
    }
    if (pending_.size() > kMaxPending || (finishing_ && held_.empty() && pending_.empty())) close();
  }

  static constexpr std::size_t kPiece = 4096;
  // A set waiting for the block, or a run of short-form ones, whose answers are alike.
  struct Held {
    Request set;
    std::size_t times;
  };

  Server& server_;
  std::unique_ptr<platform::ByteStream> socket_;
  std::string input_, pending_;
  std::size_t at_ = 0;          // where the lines not yet taken begin in input_
  std::deque<Request> queued_;  // the rest of a line, waiting behind held_
  std::vector<Held> held_;      // sets waiting for the next block
  Clock::time_point heard_;
  bool finishing_ = false, dead_ = false;
};

Server::Server(platform::InputSources& sources, std::unique_ptr<platform::TcpListener> listener,
               Station& station, std::function<Clock::time_point()> now)
    : sources_(sources),
      listener_(std::move(listener)),
      station_(station),
      now_(std::move(now)),
      listening_(listener_ ? std::make_unique<Listening>(*this) : nullptr),
      tuning_(std::make_unique<Tuning>(*this)) {
  if (listening_) sources_.addSource(*listening_);
  sources_.addWork(*tuning_);
}

Server::~Server() {
  for (auto& c : clients_) c->close();
  if (listening_) sources_.removeSource(*listening_);
  sources_.removeWork(*tuning_);
}

void Server::ask(long hz) {
  waitingHz_ = hz;
}

void Server::tune() {
  const long hz = *waitingHz_;
  waitingHz_.reset();
  const Station::SetResult result = station_.setFrequencyHz(hz);
  for (auto& c : clients_) c->settle(result);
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
