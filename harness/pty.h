// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal pair, the one place the harness opens one: the master
// end stays here, the slave is the device a program opens by its path. The
// slave is held open too (until closeSlave), so that a program's closes never
// hang the pair up. Both ends are closed with it, but the pty's number stays
// taken until this process ends (pty.cpp says why). A number whose lock file
// is there is passed over.
#pragma once

#include <string>

namespace harness {

class Pty {
 public:
  // Throws std::runtime_error naming the step that failed.
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  // What a program opens, e.g. "/dev/pts/7".
  const std::string& slavePath() const { return slavePath_; }

  // The size a program on it sees, as a terminal window has one.
  void setSize(int rows, int columns);
  void closeSlave();
  void closeMaster();

 private:
  void openPair();

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Makes reads and writes on `fd` return at once rather than wait.
void SetNonBlocking(int fd);

}  // namespace harness
