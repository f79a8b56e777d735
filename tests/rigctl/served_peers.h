// SPDX-License-Identifier: GPL-3.0-or-later
// What the rig daemon's server tests serve it with: the program's one wait
// for its sources alone, and clients on real socket pairs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/listener/tcp_listener.h"
#include "platform/screen/input_source.h"

namespace testing_support {

// The program's one wait, for the server's sources alone, with a user who
// never presses a key: the work waiting is done after the sources are served.
class Sources : public platform::InputSources {
 public:
  void addSource(platform::InputSource& s) override { sources_.push_back(&s); }
  void removeSource(platform::InputSource& s) override { std::erase(sources_, &s); }
  void addWork(platform::IdleWork& w) override { work_.push_back(&w); }
  void removeWork(platform::IdleWork& w) override { std::erase(work_, &w); }
  bool empty() const { return sources_.empty(); }
  // Serves every source that is ready within `ms`, then the work due;
  // whether there was any of either.
  bool serve(int ms) {
    std::vector<pollfd> fds;
    for (platform::InputSource* s : sources_) fds.push_back({s->fd(), s->events(), 0});
    bool busy = ::poll(fds.data(), fds.size(), workDue() ? 0 : ms) > 0;
    const std::vector<platform::InputSource*> ready = sources_;
    for (std::size_t i = 0; busy && i < fds.size(); ++i)
      if (fds[i].revents) ready[i]->serve(fds[i].revents);
    for (platform::IdleWork* w : work_) {
      if (!w->due()) continue;
      w->run();
      busy = true;
    }
    return busy;
  }

 private:
  bool workDue() const {
    return std::any_of(work_.begin(), work_.end(), [](auto* w) { return w->due(); });
  }
  std::vector<platform::InputSource*> sources_;
  std::vector<platform::IdleWork*> work_;
};

// One end of a socket pair served by the server, the other the test's.
struct Peer {
  Peer() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
      ::fcntl(pair[1], F_SETFL, ::fcntl(pair[1], F_GETFL) | O_NONBLOCK);
      mine = pair[0];
      served = std::make_unique<platform::StreamSocket>(pair[1]);
    }
  }
  ~Peer() { ::close(mine); }
  // Whether the server has closed its end (what is left to read is read).
  bool closed() const {
    char buffer[64];
    ssize_t n;
    while ((n = ::recv(mine, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    }
    return n == 0;
  }
  // Sends the text whole.
  bool say(const std::string& text) const {
    return ::send(mine, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
  }
  // What has come from the server so far.
  std::string heard() const {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(mine, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
      got.append(buffer, std::size_t(n));
    return got;
  }
  int mine = -1;
  std::unique_ptr<platform::StreamSocket> served;
};

}  // namespace testing_support
