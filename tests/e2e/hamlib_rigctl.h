// SPDX-License-Identifier: GPL-3.0-or-later
// Hamlib's own NET rigctl client (rigctl -m 2), run once against the rig
// daemon on a loopback port. It exits 0 even when a command fails, so its
// words are what a test reads.
#pragma once

#include <cstdio>
#include <string>

#include "harness/program_path.h"

namespace testing_support {

// What the client prints (standard output and error) for these commands.
inline std::string Rigctl(int port, const std::string& commands) {
  const std::string command = harness::ProgramPath("rigctl") +
                              " -m 2 -r 127.0.0.1:" + std::to_string(port) +
                              " -C cache_timeout=0 " + commands + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  ::pclose(p);
  return out;
}

}  // namespace testing_support
