// SPDX-License-Identifier: GPL-3.0-or-later
// Where a program that a test or a benchmark starts is installed. Debian puts
// some of them in /usr/sbin (ser2net), which is on root's PATH and on no
// normal user's; so the search goes on, after PATH, through the directories
// Debian installs programs into.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace harness {

inline constexpr std::string_view kProgramDirectories =
    "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// The first executable file called `name` in PATH, then in
// kProgramDirectories. A name with a slash is a path already; a name found
// nowhere comes back as it is, so that starting it fails naming it.
inline std::string ProgramPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  dirs.append(":").append(kProgramDirectories);
  std::string_view rest = dirs;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    // An empty entry would mean the current directory: no place to look for
    // a system program.
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return name;
}

}  // namespace harness
