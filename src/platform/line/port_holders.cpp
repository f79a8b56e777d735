// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/port_holders.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/failures/printable_text.h"

namespace platform {
namespace {

// The words of a line, split at blanks.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A number written in `base`, the whole text; nullopt for anything else.
std::optional<unsigned long> number(std::string_view text, int base = 10) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  const std::string digits(text);
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(digits.c_str(), &end, base);
  if (errno != 0 || *end != '\0' || digits.front() == '-' || digits.front() == '+')
    return std::nullopt;
  return value;
}

// Whether `minor` lies in a range as /proc/tty/drivers writes it: "64",
// "0-1048575".
bool inRange(const std::string& range, unsigned minor) {
  const std::size_t dash = range.find('-');
  const auto first = number(range.substr(0, dash));
  const auto last = dash == std::string::npos ? first : number(range.substr(dash + 1));
  return first && last && minor >= *first && minor <= *last;
}

// The process ids under /proc, this process's left out.
std::vector<pid_t> otherProcesses() {
  std::vector<pid_t> pids;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return pids;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
    const auto pid = number(entry->d_name);
    if (pid && *pid > 0 && pid_t(*pid) != self) pids.push_back(pid_t(*pid));
  }
  ::closedir(proc);
  return pids;
}

bool ownedByUs(pid_t pid) {
  if (::geteuid() == 0) return true;
  struct stat st {};
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

bool holdsOpen(pid_t pid, dev_t device) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(fds.c_str());
  if (dir == nullptr) return false;  // gone meanwhile, or not ours to look at
  bool holds = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    // Followed to what the descriptor is open on, whatever name it was opened by.
    struct stat st {};
    if (::stat((fds + "/" + entry->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
        st.st_rdev == device) {
      holds = true;
      break;
    }
  }
  ::closedir(dir);
  return holds;
}

}  // namespace

TtyKind ttyKindOf(dev_t device) {
  // Lines "DRIVER NODE MAJOR MINORS TYPE", such as
  // "pty_slave /dev/pts 136 0-1048575 pty:slave" or "serial /dev/ttyS 4 64-111 serial".
  std::ifstream drivers("/proc/tty/drivers");
  if (!drivers) return TtyKind::Unknown;
  for (std::string line; std::getline(drivers, line);) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 5) continue;
    const auto major = number(w[w.size() - 3]);
    if (!major || *major != ::major(device) || !inRange(w[w.size() - 2], ::minor(device))) continue;
    return w.back().rfind("pty:", 0) == 0 ? TtyKind::PseudoTerminal : TtyKind::Terminal;
  }
  return TtyKind::None;
}

std::optional<pid_t> processHoldingOpen(dev_t device) {
  for (pid_t pid : otherProcesses()) {
    if (ownedByUs(pid) && holdsOpen(pid, device)) return pid;
  }
  return std::nullopt;
}

std::optional<pid_t> processHoldingFlock(dev_t fileSystem, ino_t inode) {
  // Lines "1: FLOCK  ADVISORY  WRITE 1234 00:1a:3 0 EOF", the file system's
  // numbers in hexadecimal; a waiter's has "->" after the number.
  std::ifstream locks("/proc/locks");
  const pid_t self = ::getpid();
  for (std::string line; std::getline(locks, line);) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 6 || w[1] != "FLOCK") continue;
    const auto pid = number(w[4]);
    const std::string& file = w[5];
    const std::size_t first = file.find(':'), second = file.find(':', first + 1);
    if (!pid || *pid == 0 || pid_t(*pid) == self || second == std::string::npos) continue;
    const auto major = number(file.substr(0, first), 16);
    const auto minor = number(file.substr(first + 1, second - first - 1), 16);
    const auto node = number(file.substr(second + 1));
    if (major && minor && node && *major == ::major(fileSystem) && *minor == ::minor(fileSystem) &&
        *node == inode)
      return pid_t(*pid);
  }
  return std::nullopt;
}

bool processRuns(pid_t pid) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  // "1234 (name) S ...": the state after the name, which may hold anything.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || text.compare(close, 3, ") Z") != 0;
}

std::string processDescription(pid_t pid) {
  std::string description = "process " + std::to_string(pid);
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (std::getline(comm, name) && !name.empty()) description += ", " + printableText(name);
  return description;
}

}  // namespace platform
