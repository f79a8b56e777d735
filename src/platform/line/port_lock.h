// SPDX-License-Identifier: GPL-3.0-or-later
// The UUCP lock file of a serial device, kept as minicom, picocom and ser2net
// keep theirs, so that each sees the others: /run/lock/LCK..NAME, NAME the
// device's path under /dev with every / made _ (LCK..ttyUSB0, LCK..pts_3),
// holding its holder's process id as ten characters and a line feed. A lock
// whose process has gone is stale: it is removed and the lock taken afresh.
//
// This module owns process-wide state: the lock files this process holds,
// where an end by a signal or a crash removes them (releasePortLocks, on the
// session's list of what it holds), and the note, for the program's end,
// that a port had to go without one.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the locks are; Debian's /var/lock leads here.
inline constexpr const char* kLockDirectory = "/run/lock";

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3,
// "LCK.._tmp_radio" for /tmp/radio.
std::string lockFileName(std::string_view devicePath);

// Who holds this lock file, when anyone else does: the description of a
// process that runs (port_holders.h), or for a lock that names none that can
// be read, "the lock file FILE". Nothing for no lock, a stale one, or one of
// this process's.
std::optional<std::string> lockHolder(const std::string& lockFile);

class PortLock {
 public:
  // Takes the lock of the device at `devicePath` (the path it has under
  // /dev), O_EXCL and never through a link, unless another process holds it:
  // then throws PortInUse. Where no lock can be had (the directory cannot be
  // written, a stale lock cannot be removed) it holds none, and the note for
  // the end says so. A lock this process holds already is left to its taker.
  explicit PortLock(const std::string& devicePath);
  // Removes the lock file it took.
  ~PortLock();
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  // The lock file taken; empty when none was.
  const std::string& file() const { return file_; }

 private:
  void release();

  std::string file_;
  int slot_ = -1;  // where a signal's end finds it
};

// Removes every lock file this process holds. Async-signal-safe.
void releasePortLocks();

// What the program's end is to say when a port went without a lock
// ("ft757: /dev/ttyUSB0 was not locked against other programs: ..."), the
// first such note only; empty when every port had its lock. Printable.
std::string portLockNote();

}  // namespace platform
