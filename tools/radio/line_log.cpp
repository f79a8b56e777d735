// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_log.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace radio {

// Writes lines to a C stream, either standard output or a file the constructor opens. owned_ tells
// them apart, so that the destructor closes the file but only flushes standard output.
LineLog::LineLog(const std::string& path) {
  if (path.empty()) {
    file_ = stdout;
    return;
  }
  // In glibc, "e" opens the file close-on-exec.
  file_ = std::fopen(path.c_str(), "we");
  if (!file_) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  owned_ = true;
}

LineLog::~LineLog() {
  if (owned_) {
    std::fclose(file_);
  } else {
    std::fflush(file_);
  }
}

void LineLog::write(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace radio
