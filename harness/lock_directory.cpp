// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/lock_directory.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Pulled into every program that links the harness (its link options name
// it), so that it is made before main there.
extern "C" const bool ft757_own_lock_directory;

namespace harness {
namespace {

[[noreturn]] void Fail(const char* step) {
  std::fprintf(stderr, "cannot give the tests a lock directory of their own: %s: %s\n", step,
               std::strerror(errno));
  std::_Exit(70);
}

// Done before main, while this process has one thread: the namespace is the
// calling thread's, and every thread and process made after it shares it.
bool MakeOwnLockDirectory() {
  if (::geteuid() != 0) return false;
  struct stat st {};
  if (::stat(kLockDirectory, &st) != 0) return false;  // the program finds none either
  // Mounts made here must not travel back to the namespace we came from.
  if (::unshare(CLONE_NEWNS) != 0) Fail("unshare");
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("make / private");
  // As the machine's is: anyone may make a lock, and remove only their own.
  if (::mount("ft757-locks", kLockDirectory, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              "mode=1777,size=1m") != 0)
    Fail("mount a tmpfs");
  return true;
}

}  // namespace

bool OwnLockDirectory() {
  return ft757_own_lock_directory;
}

}  // namespace harness

extern "C" const bool ft757_own_lock_directory = harness::MakeOwnLockDirectory();
