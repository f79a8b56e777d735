// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signals/end_signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/failures/failure.h"
#include "platform/signals/session_holds.h"

namespace platform::end_signals {
namespace {

// Those with a name; the real-time signals come after them. Not here: the
// signals of a crash (terminal_restore.h), SIGPIPE (ignored from the start,
// process_settings.h: a reader gone is a failed write) and SIGXFSZ (ignored:
// a failed write).
constexpr int kNamedEndSignals[] = {
    SIGHUP,    SIGINT,  SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGIO,   SIGTRAP,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// How long the last resort may take before the process dies without it.
constexpr unsigned kLastResortSeconds = 2;

// Where the program's own alarm stands: none, armed for the give-up, or the
// give-up under way (its last resort running).
enum GiveUp : sig_atomic_t { kNone, kArmed, kGivingUp };

// Written by the handler, read anywhere.
volatile sig_atomic_t gNoted = 0;
volatile sig_atomic_t gGiveUp = kNone;
// The program's own flow only.
bool gTaken = false;
// Set before a handler is installed, never changed while one may run: which
// signals are caught as end signals, the descriptor and the two functions.
bool gCaught[NSIG] = {};
int gNoticeFd = -1;
void (*gLastResort)() = nullptr;
void (*gAtNote)() = nullptr;

template <typename Each>
void forEachEndSignal(Each each) {
  for (int sig = 1; sig < NSIG; ++sig)
    if (endsTheProgram(sig)) each(sig);
}

void onSignal(int sig, siginfo_t* info, void*);

void install(int sig) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = onSignal;
  // All of them blocked while one is handled, so that a second cannot come
  // between the look at the note and the note.
  sigemptyset(&sa.sa_mask);
  forEachEndSignal([&](int s) { sigaddset(&sa.sa_mask, s); });
  // No SA_RESTART: a call that waits returns (EINTR) and lets its caller look.
  sa.sa_flags = SA_SIGINFO;
  ::sigaction(sig, &sa, nullptr);
}

[[noreturn]] void giveUp() {
  if (gGiveUp == kGivingUp) dieOf(gNoted);
  gGiveUp = kGivingUp;
  // The last resort may be held up where the flow was: one more alarm, let
  // through while it runs, ends the process regardless.
  sigset_t alarmOnly;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
  ::alarm(kLastResortSeconds);
  if (gLastResort) gLastResort();
  dieOf(gNoted);
}

void note(int sig) {
  if (gNoted != 0) return;
  gNoted = sig;
  const std::uint64_t one = 1;
  const ssize_t ignored = ::write(gNoticeFd, &one, sizeof one);
  (void)ignored;  // an eventfd takes a write until its count is near 2^64
  // The give-up needs the alarm's handler even where the parent ignores
  // SIGALRM; a SIGALRM from outside stays ignored then.
  if (!gCaught[SIGALRM]) install(SIGALRM);
  gGiveUp = kArmed;
  ::alarm(kGiveUpSeconds);
  if (gAtNote) gAtNote();
}

// The kernel's SIGALRM, once the give-up is armed, is the program's own
// alarm; any other (kill, sigqueue) comes from outside.
bool ownAlarm(int sig, const siginfo_t* info) {
  return sig == SIGALRM && gGiveUp != kNone && info != nullptr && info->si_code == SI_KERNEL;
}

void onSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (ownAlarm(sig, info)) giveUp();
  if (gCaught[sig]) note(sig);
  errno = savedErrno;
}

bool ignoredByParent(int sig) {
  struct sigaction old;
  return ::sigaction(sig, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
         old.sa_handler == SIG_IGN;
}

}  // namespace

bool endsTheProgram(int signal) {
  for (int named : kNamedEndSignals)
    if (named == signal) return true;
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
}

void catchEndSignals(void (*lastResort)(), void (*atNote)()) {
  if (gNoticeFd < 0) gNoticeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (gNoticeFd < 0) return;  // no way to wake the waits: the default actions stay
  gLastResort = lastResort;
  gAtNote = atNote;
  ::signal(SIGXFSZ, SIG_IGN);
  forEachEndSignal([](int sig) {
    if (gCaught[sig] || ignoredByParent(sig)) return;
    gCaught[sig] = true;
    install(sig);
  });
}

void release() {
  forEachEndSignal([](int sig) {
    if (!gCaught[sig]) return;
    // The give-up stays armed: a flow held up after this still ends, by the signal.
    if (sig == SIGALRM && gGiveUp != kNone) return;
    ::signal(sig, SIG_DFL);
    gCaught[sig] = false;
  });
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
  session_holds::releaseAll();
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
