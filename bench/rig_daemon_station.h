// SPDX-License-Identifier: GPL-3.0-or-later
// The program with its rig daemon on a free loopback port, for benchmarks:
// COM2 a pseudo-terminal, start-up settled and the daemon answering.
#pragma once

#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/bench_program.h"
#include "bench/main_window.h"
#include "harness/loopback.h"
#include "harness/pty_line.h"

namespace bench {

struct Station {
  Station()
      : port(harness::FreePort()),
        program(com2.slavePath(), kNoGamePort, "--rigctld", "127.0.0.1:" + std::to_string(port)) {
    Settle(program, com2);
    const int probe = harness::ConnectLoopback(port, std::chrono::seconds(2));
    if (probe < 0) throw std::runtime_error("cannot reach the rig daemon");
    ::close(probe);
  }
  ~Station() { program.quit(); }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  harness::PtyLine com2;
  int port;
  Program program;
};

}  // namespace bench
