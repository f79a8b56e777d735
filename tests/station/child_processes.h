// SPDX-License-Identifier: GPL-3.0-or-later
// The processes a program started itself (WSJT-X starts jt9), read from the
// kernel before the program ends, so that each can be ended by its id.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace station {

// The children of every thread of `pid`.
inline std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
    std::ifstream in(task.path() / "children");
    for (pid_t child; in >> child;) children.push_back(child);
  }
  return children;
}

// The program a process runs, from its command line ("" once it has gone).
inline std::string ProgramOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::string first;
  std::getline(in, first, '\0');
  return std::filesystem::path(first).filename();
}

// Ends `pid` if it still runs `program` (the id may have been given again).
inline void EndIfStill(pid_t pid, const std::string& program) {
  if (ProgramOf(pid) == program) ::kill(pid, SIGKILL);
}

}  // namespace station
