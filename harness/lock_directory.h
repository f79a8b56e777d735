// SPDX-License-Identifier: GPL-3.0-or-later
// The directory the program keeps its serial ports' lock files in, as the
// tests and benchmarks see it.
//
// Run as root, each program of the tests and benchmarks gets one of its own:
// before main it enters a mount namespace of its own, shared with everything
// it starts, where an empty tmpfs lies over /run/lock. No lock a test takes,
// leaves behind or places there is ever the machine's, and no lock of the
// machine's (a real port's) is seen. Anyone else shares the machine's, as
// the program that user runs does.
#pragma once

#include <sys/types.h>

#include <string>

namespace harness {

inline constexpr const char* kLockDirectory = "/run/lock";

// Whether the lock directory is this process's own (run as root), for a
// test that must change the directory itself.
bool OwnLockDirectory();

// The path of a lock file in it: "/run/lock/LCK..pts_3" for "LCK..pts_3".
inline std::string LockFile(const std::string& name) {
  return std::string(kLockDirectory) + "/" + name;
}

// The lock file of a device (or of a path as written), as the UUCP programs
// name it: /dev/ taken off, every / made _ ("/run/lock/LCK..pts_3").
inline std::string LockFileOf(std::string path) {
  if (path.rfind("/dev/", 0) == 0) path.erase(0, 5);
  for (char& c : path)
    if (c == '/') c = '_';
  return LockFile("LCK.." + path);
}

// A lock file's text for a process id, as they write it: ten characters and
// a line feed.
inline std::string LockText(pid_t pid) {
  std::string number = std::to_string(pid);
  return std::string(number.size() < 10 ? 10 - number.size() : 0, ' ') + number + "\n";
}

}  // namespace harness
