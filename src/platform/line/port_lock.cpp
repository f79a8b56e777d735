// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/port_lock.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/failures/printable_text.h"
#include "platform/line/port_holders.h"
#include "platform/signals/session_holds.h"

namespace platform {
namespace {

// More than one port's lock at a time is for tests; past this many, a lock
// is still removed at every end but a signal's.
constexpr int kSlots = 8;
// A lock that vanishes or turns stale again each time it is looked at is
// being fought over; after this many rounds the port counts as in use.
constexpr int kRounds = 5;
// "%10d\n" and room to spare; a lock file longer than this names no process.
constexpr std::size_t kMaxLockBytes = 64;

// Plain static storage, read by the handlers: a path is written before its
// slot is marked held, and the mark cleared before anything else happens to it.
struct Slot {
  char path[PATH_MAX];
  pid_t owner;  // a forked child does not remove its parent's locks
};
Slot gSlots[kSlots];
volatile sig_atomic_t gHeld[kSlots];
// The program's own flow only.
std::string gNote;
bool gOnTheSessionsList = false;

int holdSlot(const std::string& file) {
  if (!gOnTheSessionsList) {
    session_holds::hold(releasePortLocks);
    gOnTheSessionsList = true;
  }
  if (file.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gHeld[i]) continue;
    std::memcpy(gSlots[i].path, file.c_str(), file.size() + 1);
    gSlots[i].owner = ::getpid();
    gHeld[i] = 1;
    return i;
  }
  return -1;
}

// Off the session's list once no lock is held, so that no end removes what
// another program may have taken under a name since.
void forgetIfNoneHeld() {
  for (int i = 0; i < kSlots; ++i)
    if (gHeld[i]) return;
  if (gOnTheSessionsList) session_holds::forget(releasePortLocks);
  gOnTheSessionsList = false;
}

void note(const std::string& devicePath, const std::string& why) {
  if (gNote.empty())
    gNote = "ft757: " + printableText(devicePath) +
            " was not locked against other programs: " + printableText(why);
}

std::string reason(int err) {
  return std::string(" (") + std::strerror(err) + ")";
}

// The process id a lock file holds, written as text with blanks around it
// (the form every UUCP program writes now); nothing for anything else.
std::optional<pid_t> lockedBy(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t\n");
  if (first == std::string_view::npos || last < first) return std::nullopt;
  const std::string digits(text.substr(first, last - first + 1));
  if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const long pid = std::strtol(digits.c_str(), nullptr, 10);
  if (pid <= 0 || pid > INT_MAX) return std::nullopt;
  return pid_t(pid);
}

// What a look at a lock file finds.
struct Found {
  enum class Kind { Gone, Ours, Stale, Held } kind;
  std::string holder;  // Held: who
  pid_t pid = 0;       // Stale: the process that has ended
  dev_t device = 0;    // Stale: the file looked at, to remove no other
  ino_t inode = 0;
};

Found look(const std::string& file) {
  const Found heldByTheFile{Found::Kind::Held, "the lock file " + file, 0, 0, 0};
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Found{Found::Kind::Gone, "", 0, 0, 0} : heldByTheFile;
  struct stat st {};
  char text[kMaxLockBytes + 1];
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, text, sizeof text);
  ::close(fd);
  // Empty, too, is held: its taker may be about to write its number.
  if (got <= 0 || std::size_t(got) > kMaxLockBytes) return heldByTheFile;
  const std::optional<pid_t> pid = lockedBy(std::string_view(text, std::size_t(got)));
  if (!pid) return heldByTheFile;
  if (*pid == ::getpid()) return {Found::Kind::Ours, "", 0, 0, 0};
  if (processRuns(*pid)) return {Found::Kind::Held, processDescription(*pid), 0, 0, 0};
  return {Found::Kind::Stale, "", *pid, st.st_dev, st.st_ino};
}

// Removes the stale lock looked at, and no other that took its place since;
// 0, or the errno of a removal refused.
int removeStale(const std::string& file, const Found& found) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return 0;                        // gone already
  if (st.st_dev != found.device || st.st_ino != found.inode) return 0;  // another's now: look again
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

// The process id as ten characters and a line feed; 0, or the errno of the
// write that failed.
int writeProcessId(int fd) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10d\n", int(::getpid()));
  // Readable by every user, whatever the umask, so that each can see who holds it.
  if (::fchmod(fd, 0644) != 0) return errno;
  for (int done = 0; done < length;) {
    const ssize_t put = ::write(fd, text + done, std::size_t(length - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : ENOSPC;
    done += int(put);
  }
  return 0;
}

}  // namespace

std::string lockFileName(std::string_view devicePath) {
  std::string name(devicePath);
  if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
  std::replace(name.begin(), name.end(), '/', '_');
  return "LCK.." + name;
}

std::optional<std::string> lockHolder(const std::string& lockFile) {
  Found found = look(lockFile);
  if (found.kind != Found::Kind::Held) return std::nullopt;
  return std::move(found.holder);
}

PortLock::PortLock(const std::string& devicePath) {
  const std::string file = std::string(kLockDirectory) + "/" + lockFileName(devicePath);
  for (int round = 0; round < kRounds; ++round) {
    // O_EXCL never follows a link, and makes the file only where there is none.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // Held from its first moment, so that a signal's end takes it away too.
      slot_ = holdSlot(file);
      file_ = file;
      const int err = writeProcessId(fd);
      ::close(fd);
      if (err == 0) return;
      note(devicePath, file + " cannot be written" + reason(err));
      release();
      return;
    }
    if (errno != EEXIST) {
      note(devicePath, std::string(kLockDirectory) + " cannot be written" + reason(errno));
      return;
    }
    const Found found = look(file);
    switch (found.kind) {
      case Found::Kind::Gone:
        break;
      case Found::Kind::Ours:
        return;
      case Found::Kind::Held:
        throw PortInUse(found.holder);
      case Found::Kind::Stale:
        if (const int err = removeStale(file, found)) {
          note(devicePath, "the stale lock " + file + " of process " + std::to_string(found.pid) +
                               ", which has ended, cannot be removed" + reason(err));
          return;
        }
        break;
    }
  }
  throw PortInUse("the lock file " + file);
}

PortLock::~PortLock() {
  release();
}

void PortLock::release() {
  if (file_.empty()) return;
  // Once releasePortLocks has removed it, the name may be another's lock.
  const bool stillOurs = slot_ < 0 || gHeld[slot_];
  if (slot_ >= 0) gHeld[slot_] = 0;
  if (stillOurs) ::unlink(file_.c_str());
  file_.clear();
  slot_ = -1;
  forgetIfNoneHeld();
}

void releasePortLocks() {
  const pid_t self = ::getpid();
  for (int i = 0; i < kSlots; ++i) {
    if (!gHeld[i] || gSlots[i].owner != self) continue;
    gHeld[i] = 0;
    ::unlink(gSlots[i].path);
  }
}

std::string portLockNote() {
  return gNote;
}

}  // namespace platform
