// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the benchmark table: what was measured against its budget.
// scripts/bench gathers the rows of every benchmark program into one table.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

namespace bench {

inline void Row(const std::string& figure, const std::string& measured, const std::string& budget,
                bool holds) {
  std::printf("ROW\t%s\t%s\t%s\t%s\n", figure.c_str(), measured.c_str(), budget.c_str(),
              holds ? "holds" : "falls short");
  std::fflush(stdout);
}

inline std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A benchmark program's main: runs its measurements, and ends with a
// non-zero status when one could not be made.
template <typename Measure>
int Run(const char* program, Measure measure) {
  try {
    measure();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
  return 0;
}

}  // namespace bench
