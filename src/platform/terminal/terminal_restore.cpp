// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/signals/end_signals.h"
#include "platform/signals/session_holds.h"

namespace platform::terminal_restore {
namespace {

// Plain static storage: the handlers may read nothing that could be half-built.
constexpr std::size_t kMaxBytes = 512;
struct Bytes {
  char data[kMaxBytes];
  std::size_t size;
};

// The restore's own descriptor on the terminal, and the one the screen is
// drawn on, which /dev/null (held open from the start) takes over once the
// program is to end.
int gFd = -1;
int gDrawFd = -1;
int gNullFd = -1;
bool gHaveModes = false;
struct termios gShellModes;
Bytes gLeave{};
Bytes gReenter{};
Bytes gSizeBack{};
int gAskedRows = 0;
int gAskedColumns = 0;
volatile sig_atomic_t gArmed = 0;
volatile sig_atomic_t gResumed = 0;
bool gAtExitRegistered = false;
bool gInstalled[NSIG] = {};

constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void copyInto(Bytes& to, std::string_view from) {
  to.size = from.size() < kMaxBytes ? from.size() : kMaxBytes;
  std::memcpy(to.data, from.data(), to.size);
}

long msUntil(const timespec& end) {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (end.tv_sec - now.tv_sec) * 1000 + (end.tv_nsec - now.tv_nsec) / 1'000'000;
}

// Byte by byte, each once the terminal says it has room, so that no write
// can wait: a terminal that has stopped reading holds this up until `end`
// at most. False when not every byte went out.
bool writeAll(const Bytes& b, const timespec& end) {
  std::size_t done = 0;
  while (done < b.size) {
    const long left = msUntil(end);
    if (left <= 0) return false;
    pollfd p{gFd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    const ssize_t n = ::write(gFd, b.data + done, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the terminal is gone (hang-up): nothing more to do
    done += std::size_t(n);
  }
  return true;
}

timespec restoreDeadline() {
  timespec end;
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  end.tv_sec += kRestoreLimitMs / 1000;
  end.tv_nsec += long(kRestoreLimitMs % 1000) * 1'000'000;
  if (end.tv_nsec >= 1'000'000'000) {
    end.tv_sec += 1;
    end.tv_nsec -= 1'000'000'000;
  }
  return end;
}

// Modes are set at once (TCSANOW): a drain would wait for a terminal that
// takes no more. Output is processed as it is written, so nothing written
// before changes.
void setModes(const struct termios& modes) {
  while (::tcsetattr(gFd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

// At the note of a signal that ends the program.
void cutOffDrawing() {
  if (gDrawFd >= 0 && gNullFd >= 0 && gDrawFd != gFd) ::dup2(gNullFd, gDrawFd);
}

// The size the terminal had before the request, while it has the size asked for.
void askForSizeBack(const timespec& end) {
  struct winsize ws;
  if (gSizeBack.size == 0 || ioctl(gFd, TIOCGWINSZ, &ws) != 0) return;
  if (ws.ws_row == gAskedRows && ws.ws_col == gAskedColumns) writeAll(gSizeBack, end);
  gSizeBack.size = 0;
}

// What every restore does but the size: a stop keeps the size it asked
// for, as the screen comes back after it.
void leaveScreen(const timespec& end) {
  if (gFd < 0) return;
  writeAll(gLeave, end);
  if (gHaveModes) setModes(gShellModes);
}

void onFatalSignal(int sig) {
  int savedErrno = errno;
  if (gArmed) restoreNow();
  session_holds::releaseAll();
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
  if (gArmed) leaveScreen(restoreDeadline());
  raise(SIGTSTP);  // the default action now: we stop here until SIGCONT
  install(SIGTSTP, onStop);
  if (gArmed) {
    if (haveOurs) setModes(ours);
    writeAll(gReenter, restoreDeadline());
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
  if (gFd >= 0 && gFd != fd) ::close(gFd);
  // A descriptor of its own, so that cutting off the drawing leaves it be.
  gFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (gFd < 0) gFd = fd;
  gHaveModes = tcgetattr(gFd, &gShellModes) == 0;
}

void drawsOn(int fd) {
  if (gNullFd < 0) gNullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  gDrawFd = fd;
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
  end_signals::catchEndSignals(lastResort, cutOffDrawing);
  if (!gAtExitRegistered) {
    std::atexit(atExit);
    gAtExitRegistered = true;
  }
}

void prepareSizeBack(std::string_view request, int askedRows, int askedColumns) {
  copyInto(gSizeBack, request);
  gAskedRows = askedRows;
  gAskedColumns = askedColumns;
}

void restoreNow() {
  if (gFd < 0) return;
  // One limit for the whole restore.
  const timespec end = restoreDeadline();
  askForSizeBack(end);
  leaveScreen(end);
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
