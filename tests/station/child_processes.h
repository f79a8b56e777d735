// SPDX-License-Identifier: GPL-3.0-or-later
// The processes a program started itself (WSJT-X starts jt9), read from the
// kernel before the program ends, so that each can be ended by its id.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

#include "harness/process_tree.h"

namespace station {

using harness::ChildrenOf;
using harness::ProgramOf;

// Ends `pid` if it still runs `program` (the id may have been given again).
inline void EndIfStill(pid_t pid, const std::string& program) {
  if (ProgramOf(pid) == program) ::kill(pid, SIGKILL);
}

}  // namespace station
