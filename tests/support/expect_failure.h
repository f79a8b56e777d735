// SPDX-License-Identifier: GPL-3.0-or-later
// What a call fails with: each named call must fail with the same standard
// message; one call's message, or nothing when it succeeds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/failures/failure.h"

namespace testing_support {

using NamedCalls = std::vector<std::pair<const char*, std::function<void()>>>;

inline void ExpectEachFails(const NamedCalls& calls, const char* message) {
  for (const auto& [name, call] : calls) {
    try {
      call();
      ADD_FAILURE() << name << " did not fail";
    } catch (const platform::Failure& f) {
      EXPECT_STREQ(f.what(), message) << name;
    }
  }
}

// The message `action` fails with, or "" when it succeeds.
inline std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Failure& failure) {
    return failure.what();
  }
  return "";
}

}  // namespace testing_support
