// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzzer's input as a file the program's own file layer opens by name: a
// file in memory, named through /proc, refilled for every input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"

namespace fuzzing {

class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    Require(fd_ >= 0, "a file in memory can be made");
    name_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Makes the file hold exactly these bytes and gives its name.
  const std::string& holding(const std::uint8_t* data, std::size_t size) {
    Require(::ftruncate(fd_, 0) == 0, "the file in memory can be emptied");
    std::size_t done = 0;
    while (done < size) {
      const ssize_t put = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      Require(put > 0, "the file in memory takes the input");
      done += static_cast<std::size_t>(put);
    }
    return name_;
  }

 private:
  int fd_;
  std::string name_;
};

}  // namespace fuzzing
