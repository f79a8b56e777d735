// SPDX-License-Identifier: GPL-3.0-or-later
// What a fuzz target does when a property it checks fails: names the property
// and aborts, so that libFuzzer keeps the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace fuzzing
