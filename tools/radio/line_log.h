// SPDX-License-Identifier: GPL-3.0-or-later
// A log written line by line and flushed after every line, so that a reader
// (a test, a script) sees each record as soon as it is made.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace radio {

class LineLog {
 public:
  // `path` empty: standard output. A file is created or emptied. Failure
  // throws std::runtime_error.
  explicit LineLog(const std::string& path);
  ~LineLog();
  LineLog(const LineLog&) = delete;
  LineLog& operator=(const LineLog&) = delete;

  void write(std::string_view line);

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
};

}  // namespace radio
