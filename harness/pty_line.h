// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's end of a serial line for tests and benchmarks: a real
// pseudo-terminal whose slave path is handed to the program as its device,
// read from the master.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/pty.h"

namespace harness {

class PtyLine {
 public:
  // Opens the pair; throws std::runtime_error when it cannot.
  PtyLine() = default;

  // What the program opens, e.g. "/dev/pts/7".
  const std::string& slavePath() const { return pty_.slavePath(); }
  // The far end, for a caller that waits on it with other descriptors.
  int master() const { return pty_.master(); }

  // Waits until `n` bytes have arrived or the timeout passes; returns what came.
  std::vector<std::uint8_t> read(std::size_t n,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Everything that arrives until the line has been quiet for `quiet`.
  std::vector<std::uint8_t> readAll(
      std::chrono::milliseconds quiet = std::chrono::milliseconds(300));

  // Throws away what has come so far, without waiting.
  void drain();

  // The line settings the program last set on the slave.
  termios settings() const;
  // Puts other settings on the slave, e.g. to see that the program replaces them.
  void setSettings(const termios& t);

 private:
  // The slave is held open for the whole life of the line, so that the
  // program's closes never hang up the pty between its commands.
  Pty pty_;
};

}  // namespace harness
