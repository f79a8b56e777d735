// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio_pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace radio {
namespace {

// Opens a pseudo-terminal pair and, when given a path, publishes the slave there as a symbolic
// link. The constructor opens the master, then the slave, and makes the link last. A failure on
// the way closes by hand what is already open, because the destructor does not run for a
// constructor that throws. The destructor removes the link if it still points to this slave, then
// closes both descriptors.
[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

// Where `path` points, or "" when it is no symbolic link.
std::string LinkTarget(const std::string& path) {
  char target[4096];
  // readlink adds no terminating null, so the string is built from the returned length.
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

}  // namespace

RadioPty::RadioPty(std::string linkPath) : linkPath_(std::move(linkPath)) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master_ < 0) Fail("cannot open a pseudo-terminal", errno);
  char name[256];
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    // Saved first, since close may change errno before the message is made.
    const int error = errno;
    ::close(master_);
    Fail("cannot set up the pseudo-terminal", error);
  }
  slavePath_ = name;
  // Held open for the object's lifetime: on Linux the master would otherwise report a hang-up once
  // the last sender closed the slave.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    const int error = errno;
    ::close(master_);
    Fail("cannot open " + slavePath_, error);
  }
  if (linkPath_.empty()) return;
  try {
    link();
  } catch (...) {
    ::close(slave_);
    ::close(master_);
    throw;
  }
}

void RadioPty::link() {
  struct stat st {};
  // lstat examines the link itself. stat would follow it, and a link whose pseudo-terminal is gone
  // would look like a missing path.
  if (::lstat(linkPath_.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      throw std::runtime_error("refusing to replace " + linkPath_ + ": not a symbolic link");
    }
    // A new link renamed over the old one, so that the path never goes missing.
    const std::string fresh = linkPath_ + ".new." + std::to_string(::getpid());
    ::unlink(fresh.c_str());
    if (::symlink(slavePath_.c_str(), fresh.c_str()) != 0) Fail("cannot create " + fresh, errno);
    if (::rename(fresh.c_str(), linkPath_.c_str()) != 0) {
      const int error = errno;
      ::unlink(fresh.c_str());
      Fail("cannot replace " + linkPath_, error);
    }
  } else if (errno != ENOENT) {
    Fail("cannot look at " + linkPath_, errno);
  } else if (::symlink(slavePath_.c_str(), linkPath_.c_str()) != 0) {
    Fail("cannot create " + linkPath_, errno);
  }
  linked_ = true;
}

RadioPty::~RadioPty() {
  // Someone may have pointed the link elsewhere meanwhile; leave theirs alone.
  if (linked_ && LinkTarget(linkPath_) == slavePath_) ::unlink(linkPath_.c_str());
  ::close(slave_);
  ::close(master_);
}

}  // namespace radio
