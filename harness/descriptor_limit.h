// SPDX-License-Identifier: GPL-3.0-or-later
// A descriptor limit for a running program of a test's or a benchmark's own
// (prlimit), so that it runs out of descriptors when the test wants it to,
// and the limit given back afterwards.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

namespace harness {

// The descriptor numbers a process has open now.
inline std::set<int> OpenDescriptors(pid_t pid) {
  std::set<int> open;
  std::error_code ignored;
  for (auto it =
           std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored)) {
    open.insert(std::stoi(it->path().filename().string()));
  }
  return open;
}

// Holds the process to the descriptors it has open now, and gives its limit
// back when it goes. The limit bounds the numbers a new descriptor may take
// (the lowest free one), not how many are open: it is the lowest free number.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(pid_t pid) : pid_(pid) {
    if (::prlimit(pid_, RLIMIT_NOFILE, nullptr, &saved_) != 0)
      throw std::runtime_error("cannot read the descriptor limit");
    const std::set<int> open = OpenDescriptors(pid_);
    int number = 0;
    while (open.contains(number)) ++number;
    low_ = saved_;
    low_.rlim_cur = rlim_t(number);
    hold();
  }
  // (Gone with the process, the limit needs no giving back.)
  ~DescriptorLimit() { ::prlimit(pid_, RLIMIT_NOFILE, &saved_, nullptr); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

  void hold() { set(low_); }
  void release() { set(saved_); }

 private:
  void set(const rlimit& l) {
    if (::prlimit(pid_, RLIMIT_NOFILE, &l, nullptr) != 0)
      throw std::runtime_error("cannot set the descriptor limit");
  }
  pid_t pid_;
  rlimit saved_{}, low_{};
};

}  // namespace harness
