// SPDX-License-Identifier: GPL-3.0-or-later
// Times for benchmarks: the clock, a duration in milliseconds, and the median
// of the samples taken.
#pragma once

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) throw std::runtime_error("no samples");
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
