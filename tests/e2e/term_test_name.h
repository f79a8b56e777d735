// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal's name (a TERM value) as part of a test's name, which takes
// letters, digits and '_' only.
#pragma once

#include <string>

namespace testing_support {

inline std::string TermTestName(std::string term) {
  for (char& ch : term)
    if (ch == '-') ch = '_';
  return term;
}

}  // namespace testing_support
