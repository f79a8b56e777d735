// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's end of a line for benchmarks: a pseudo-terminal pair.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace bench {

// The far end: a pty master, drained between commands, and a slave held open
// so that the link's closes never hang the line up.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;

  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    path = name;
    slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("cannot open " + path);
  }
  ~Pty() {
    ::close(slave);
    ::close(master);
  }
  void drain() const {
    char buf[256];
    while (::read(master, buf, sizeof buf) > 0) {
    }
  }
};

}  // namespace bench
