// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signals/end_signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/failures/failure.h"

namespace platform::end_signals {
namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGINT, SIGTERM};
// How long the last resort may take before the process dies without it.
constexpr unsigned kLastResortSeconds = 2;

// Written by the handler, read anywhere.
volatile sig_atomic_t gNoted = 0;
// The program's own flow only.
bool gTaken = false;
bool gCaught[NSIG] = {};
// Set before any handler is installed, never changed while one may run.
int gNoticeFd = -1;
void (*gLastResort)() = nullptr;

void install(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
  sigaddset(&sa.sa_mask, SIGALRM);
  // No SA_RESTART: a call that waits returns (EINTR) and lets its caller look.
  sa.sa_flags = 0;
  ::sigaction(sig, &sa, nullptr);
}

void onGiveUpAtLast(int) {
  dieOf(gNoted);
}

void onGiveUp(int) {
  // The last resort may be held up where the flow was (a terminal that takes
  // no more output): one more alarm ends the process regardless.
  install(SIGALRM, onGiveUpAtLast);
  sigset_t alarmOnly;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
  ::alarm(kLastResortSeconds);
  if (gLastResort) gLastResort();
  dieOf(gNoted);
}

void onEndSignal(int sig) {
  const int savedErrno = errno;
  // The three signals are blocked while this runs, so a second cannot come
  // between the look and the note.
  if (gNoted == 0) {
    gNoted = sig;
    const std::uint64_t one = 1;
    const ssize_t ignored = ::write(gNoticeFd, &one, sizeof one);
    (void)ignored;  // an eventfd takes a write until its count is near 2^64
    install(SIGALRM, onGiveUp);
    ::alarm(kGiveUpSeconds);
  }
  errno = savedErrno;
}

bool ignoredByParent(int sig) {
  struct sigaction old;
  return ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

}  // namespace

void catchEndSignals(void (*lastResort)()) {
  if (gNoticeFd < 0) gNoticeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (gNoticeFd < 0) return;  // no way to wake the waits: the default actions stay
  gLastResort = lastResort;
  for (int sig : kEndSignals) {
    if (gCaught[sig] || ignoredByParent(sig)) continue;
    install(sig, onEndSignal);
    gCaught[sig] = true;
  }
}

void release() {
  for (int sig : kEndSignals) {
    if (!gCaught[sig]) continue;
    ::signal(sig, SIG_DFL);
    gCaught[sig] = false;
  }
  // The give-up stays armed: a flow held up after this still ends, by the signal.
}

int noted() {
  return gNoted;
}

void takeIfNoted() {
  if (gNoted == 0 || gTaken) return;
  gTaken = true;
  throw SignalEnd{gNoted};
}

void beginEnd() {
  gTaken = true;
}

int noticeFd() {
  // Once taken, the end is under way; a wait then must not be cut short.
  return gTaken ? -1 : gNoticeFd;
}

void dieOf(int signal) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  ::sigaction(signal, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // a signal whose default action is not to end: never one of ours
}

}  // namespace platform::end_signals
