// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/console.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/failures/failure.h"
#include "platform/signals/end_signals.h"

namespace platform {

void Console::flush() {
  if (compose_) compose_();
  terminal_.present(cells_, cursor_);
  lastFrame_ = Clock::now();
  ++frames_;
}

void Console::flushThrottled() {
  if (Clock::now() - lastFrame_ >= kFrame) flush();
}

void Console::addSource(InputSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
    sources_.push_back(&source);
}

void Console::removeSource(InputSource& source) {
  std::erase(sources_, &source);
}

std::optional<InputEvent> Console::waitEvent(int timeoutMs) {
  // Every screen's loop comes here, whether it waits or only looks: a signal
  // that ends the program is taken here before anything else is done.
  end_signals::takeIfNoted();
  if (timeoutMs == 0) {
    flushThrottled();
  } else {
    flush();
  }
  if (sources_.empty()) return terminal_.readEvent(timeoutMs);
  return waitWithSources(timeoutMs);
}

bool Console::serveSources(int timeoutMs, bool withTerminal, bool& terminalReady) {
  std::vector<pollfd> fds;
  // A source may remove itself (or another) while served: serve a copy.
  std::vector<InputSource*> sources = sources_;
  for (InputSource* s : sources) fds.push_back({s->fd(), s->events(), 0});
  fds.push_back({end_signals::noticeFd(), POLLIN, 0});
  if (withTerminal) fds.push_back({terminal_.inputFd(), POLLIN, 0});
  int n = ::poll(fds.data(), fds.size(), timeoutMs);
  terminalReady = false;
  // A signal that ends the program goes before the sources and the terminal.
  end_signals::takeIfNoted();
  if (n < 0) {
    if (errno == EINTR) return false;
    throw Failure(message::kDeviceIoError);
  }
  bool served = false;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (fds[i].revents == 0) continue;
    if (std::find(sources_.begin(), sources_.end(), sources[i]) == sources_.end()) continue;
    sources[i]->serve(fds[i].revents);
    served = true;
  }
  if (withTerminal) terminalReady = fds.back().revents != 0;
  return served;
}

std::optional<InputEvent> Console::waitWithSources(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  const int terminalFd = terminal_.inputFd();
  for (;;) {
    if (terminal_.inputPending()) return terminal_.readEvent(0);
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = int(std::max<long long>(left.count(), 0));
    }
    bool terminalReady = false;
    if (terminalFd < 0) {
      // A terminal with nothing to poll (the tests' scripted one): serve the
      // sources without waiting, then let the terminal wait.
      serveSources(0, false, terminalReady);
      return terminal_.readEvent(timeoutMs);
    }
    // What a source changed (a frequency set over the network) shows at once.
    if (serveSources(wait, true, terminalReady)) flush();
    if (terminalReady) {
      // A hang-up or error shows here too; reading reports it.
      if (auto event = terminal_.readEvent(0)) return event;
    }
    if (timeoutMs >= 0 && Clock::now() >= deadline) return std::nullopt;
  }
}

std::optional<KeyEvent> Console::pollKey() {
  for (;;) {
    auto ev = waitEvent(0);
    if (!ev) return std::nullopt;
    if (auto* key = std::get_if<KeyEvent>(&*ev)) {
      flush();  // the throttle may have held back the last frame
      return *key;
    }
  }
}

bool Console::screenOnShow() const {
  return terminal_.rows() >= kScreenRows && terminal_.columns() >= kScreenColumns;
}

void Console::waitUntilOnShow() {
  // Nothing typed gets through while the notice stands: only resizes come.
  while (!screenOnShow()) waitEvent(-1);
}

KeyEvent Console::waitKey() {
  for (;;) {
    auto ev = waitEvent(-1);
    if (!ev) continue;
    if (auto* key = std::get_if<KeyEvent>(&*ev)) return *key;
  }
}

}  // namespace platform
