// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/signals/end_signals.h"

namespace platform::terminal_restore {
namespace {

// Plain static storage: the handlers may read nothing that could be half-built.
constexpr std::size_t kMaxBytes = 512;
struct Bytes {
  char data[kMaxBytes];
  std::size_t size;
};

int gFd = -1;
bool gHaveModes = false;
struct termios gShellModes;
Bytes gLeave{};
Bytes gReenter{};
volatile sig_atomic_t gArmed = 0;
volatile sig_atomic_t gResumed = 0;
bool gAtExitRegistered = false;
bool gInstalled[NSIG] = {};

constexpr int kFatalSignals[] = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void copyInto(Bytes& to, std::string_view from) {
  to.size = from.size() < kMaxBytes ? from.size() : kMaxBytes;
  std::memcpy(to.data, from.data(), to.size);
}

void writeAll(const Bytes& b) {
  std::size_t done = 0;
  while (done < b.size) {
    ssize_t n = write(gFd, b.data + done, b.size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone (hang-up): nothing more to do
    done += std::size_t(n);
  }
}

void onFatalSignal(int sig) {
  int savedErrno = errno;
  if (gArmed) restoreNow();
  // SA_RESETHAND has put back the default action and SA_NODEFER leaves the
  // signal unblocked, so this ends the process with the signal's own status.
  raise(sig);
  errno = savedErrno;
  _exit(128 + sig);
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigaction(sig, &sa, nullptr);
}

void onStop(int) {
  int savedErrno = errno;
  struct termios ours;
  bool haveOurs = gFd >= 0 && tcgetattr(gFd, &ours) == 0;
  if (gArmed) restoreNow();
  raise(SIGTSTP);  // the default action now: we stop here until SIGCONT
  install(SIGTSTP, onStop);
  if (gArmed) {
    if (haveOurs) tcsetattr(gFd, TCSADRAIN, &ours);
    writeAll(gReenter);
    gResumed = 1;
    // The screen was the shell's meanwhile: a resize makes the back end redraw it all.
    kill(getpid(), SIGWINCH);
  }
  errno = savedErrno;
}

void atExit() {
  if (gArmed) restoreNow();
}

// An end signal's flow that never got to its own restore.
void lastResort() {
  if (gArmed) restoreNow();
}

}  // namespace

void saveModes(int fd) {
  gFd = fd;
  gHaveModes = tcgetattr(fd, &gShellModes) == 0;
}

void prepare(std::string_view leave, std::string_view reenter) {
  copyInto(gLeave, leave);
  copyInto(gReenter, reenter);
}

// A signal the parent chose to ignore (nohup, a background job) stays ignored.
static bool ignored(int sig) {
  struct sigaction old;
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void arm() {
  gArmed = 1;
  for (int sig : kFatalSignals) {
    if (ignored(sig)) continue;
    install(sig, onFatalSignal);
    gInstalled[sig] = true;
  }
  if (!ignored(SIGTSTP)) {
    install(SIGTSTP, onStop);
    gInstalled[SIGTSTP] = true;
  }
  end_signals::catchEndSignals(lastResort);
  if (!gAtExitRegistered) {
    std::atexit(atExit);
    gAtExitRegistered = true;
  }
}

void restoreNow() {
  if (gFd < 0) return;
  writeAll(gLeave);
  if (gHaveModes) tcsetattr(gFd, TCSADRAIN, &gShellModes);
}

bool takeResumed() {
  if (!gResumed) return false;
  gResumed = 0;
  return true;
}

void disarm() {
  gArmed = 0;
  end_signals::release();
  for (int sig = 1; sig < NSIG; ++sig) {
    if (gInstalled[sig]) signal(sig, SIG_DFL);
    gInstalled[sig] = false;
  }
}

}  // namespace platform::terminal_restore
