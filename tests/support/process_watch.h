// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for a condition, and watching processes that are not the test's
// own children (a program in a tmux pane, the stand-in behind script) through
// /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_tree.h"

namespace testing_support {

// Waits until `done` holds, looking every 10 ms; whether it came to hold.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The state letter of a process (R, S, Z, ...); 0 once there is none.
inline char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const std::size_t close = line.rfind(')');  // the name may hold blanks and brackets
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// When the process started, in clock ticks after boot; 0 once there is none.
// With its id it names one process, where the id alone may since have been
// given to another.
inline unsigned long long StartTime(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  // The state is the third field of the line, the start time the 22nd.
  for (int k = 3; k < 22 && fields >> field; ++k) {
  }
  unsigned long long ticks = 0;
  fields >> ticks;
  return ticks;
}

// Waits until the process runs the program of this name (as ps shows it): a
// process just started may still be the starter's copy, which under qemu's
// user mode outlives the start.
inline bool WaitUntilRunning(pid_t pid, const std::string& name,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return WaitUntil(
      [&] {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string shown;
        return std::getline(comm, shown) && shown == name;
      },
      timeout);
}

// Whether a process has ended: gone, or a zombie waiting for whoever reaps it.
inline bool Ended(pid_t pid) {
  const char state = ProcessState(pid);
  return state == 0 || state == 'Z';
}

inline bool WaitUntilGone(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return WaitUntil([&] { return Ended(pid); }, timeout);
}

// The children of a process, of every one of its threads.
inline std::vector<pid_t> Children(pid_t pid) {
  return harness::ChildrenOf(pid);
}

// A process and every process below it.
inline std::set<pid_t> ProcessTree(pid_t root) {
  std::set<pid_t> tree;
  std::vector<pid_t> todo = {root};
  while (!todo.empty()) {
    const pid_t p = todo.back();
    todo.pop_back();
    if (!tree.insert(p).second) continue;
    for (pid_t child : Children(p)) todo.push_back(child);
  }
  return tree;
}

}  // namespace testing_support
