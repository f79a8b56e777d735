// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "harness/lock_directory.h"

namespace harness {
namespace {

// Opens the master, unlocks its slave, then opens the slave by the path the kernel gives. A step
// that fails throws with the text of errno.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("pseudo-terminal: " + what + ": " + std::strerror(errno));
}

// A pty's number goes back to the kernel once both its ends are closed, and
// the next pty opened anywhere on the machine may get it at once. A program
// keeps its port's lock file (LCK..pts_N) through a lost line, and another
// test's program may still be ending: the next pty with that number would
// look held by another program. So one descriptor on the slave outlives the
// pair, left open until this process ends: the device node goes with the
// master all the same, and everything still open on it is hung up.
void KeepNumberTaken(int slave, const std::string& slavePath) {
  if (slave >= 0) {
    (void)::fcntl(slave, F_DUPFD_CLOEXEC, 0);
  } else {
    (void)::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
}

}  // namespace

Pty::Pty() {
  // A number whose lock file is there (a program of another test's still
  // holding it as it ends, or one left behind) is passed over, and kept
  // taken as a closed pty's is, so that the next try gets another.
  for (int tries = 0;; ++tries) {
    openPair();
    struct stat lock {};
    if (tries == 16 || ::lstat(LockFileOf(slavePath_).c_str(), &lock) != 0) return;
    closeSlave();
    closeMaster();
  }
}

void Pty::openPair() {
  slavePath_.clear();
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  char name[128];
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    closeMaster();
    Fail("grantpt/unlockpt/ptsname");
  }
  slavePath_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    closeMaster();
    Fail("open " + slavePath_);
  }
}

Pty::~Pty() {
  closeSlave();
  closeMaster();
}

void Pty::setSize(int rows, int columns) {
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
}

// Setting -1 makes a second call, or the destructor after it, do nothing.
void Pty::closeSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

void Pty::closeMaster() {
  if (master_ >= 0 && !slavePath_.empty()) KeepNumberTaken(slave_, slavePath_);
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

// The present flags are read first, so that O_NONBLOCK is added to them and replaces none.
void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) Fail("O_NONBLOCK");
}

}  // namespace harness
