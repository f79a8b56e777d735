// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/input_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/failures/failure.h"
#include "platform/signals/end_signals.h"

namespace platform {

// The list keeps a bare pointer, so a source must stay alive until it is removed. Adding it twice
// has no effect, so one report is never served twice.
void InputWait::addSource(InputSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
    sources_.push_back(&source);
}

void InputWait::removeSource(InputSource& source) {
  std::erase(sources_, &source);
}

void InputWait::addWork(IdleWork& work) {
  if (std::find(work_.begin(), work_.end(), &work) == work_.end()) work_.push_back(&work);
}

void InputWait::removeWork(IdleWork& work) {
  std::erase(work_, &work);
}

bool InputWait::workDue() const {
  return std::any_of(work_.begin(), work_.end(), [](const IdleWork* w) { return w->due(); });
}

// Runs at most one due item, the earliest added, and tells whether it did. The caller's loop then
// looks at the terminal and the sources again before the next item.
bool InputWait::doWork() {
  auto due = std::find_if(work_.begin(), work_.end(), [](const IdleWork* w) { return w->due(); });
  if (due == work_.end() || terminal_.inputPending()) return false;
  // What came while the sources were served goes first too.
  pollfd terminal{terminal_.inputFd(), POLLIN, 0};
  if (terminal.fd >= 0 && ::poll(&terminal, 1, 0) > 0) return false;
  (*due)->run();
  return true;
}

bool InputWait::serveSources(int timeoutMs, bool& terminalReady) {
  std::vector<pollfd> fds;
  // A source may remove itself (or another) while served: serve a copy.
  std::vector<InputSource*> sources = sources_;
  // Sources come first, in the order of the copy, so fds[i] belongs to sources[i]; the terminal
  // must stay last, where fds.back() reads it.
  for (InputSource* s : sources) fds.push_back({s->fd(), s->events(), 0});
  fds.push_back({end_signals::noticeFd(), POLLIN, 0});
  fds.push_back({terminal_.inputFd(), POLLIN, 0});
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
    // An earlier serve in this pass may have removed this source, and its object may be gone: only
    // its address is compared before it is called.
    if (std::find(sources_.begin(), sources_.end(), sources[i]) == sources_.end()) continue;
    sources[i]->serve(fds[i].revents);
    served = true;
  }
  terminalReady = fds.back().revents != 0;
  return served;
}

std::optional<InputEvent> InputWait::wait(int timeoutMs, const std::function<void()>& served) {
  if (sources_.empty() && !workDue()) return terminal_.readEvent(timeoutMs);
  using Clock = std::chrono::steady_clock;
  // A negative timeout waits without limit, and this deadline is then never consulted.
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    if (terminal_.inputPending()) return terminal_.readEvent(0);
    int wait = -1;
    if (workDue()) {
      wait = 0;  // only a look: the work is done next
    } else if (timeoutMs >= 0) {
      // Recomputed on each pass, so served sources don't extend the wait: 50 ms asked and 20.3
      // spent leaves 29.7, cut to 29.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = int(std::max<long long>(left.count(), 0));
    }
    bool terminalReady = false;
    if (serveSources(wait, terminalReady) && served) served();
    if (terminalReady) {
      // A hang-up or error shows here too; reading reports it.
      if (auto event = terminal_.readEvent(0)) return event;
    } else if (doWork() && served) {
      served();
    }
    // Tested only after a full pass, so a timeout of 0 still polls once and may run one piece of
    // work.
    if (timeoutMs >= 0 && Clock::now() >= deadline) return std::nullopt;
  }
}

}  // namespace platform
