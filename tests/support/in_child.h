// SPDX-License-Identifier: GPL-3.0-or-later
// A step run in a child process of its own, for what leaves its mark on the
// whole process (its groups, its user, a mount, a note kept for the end):
// the child does it and says what it found, the test goes on unchanged.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace testing_support {

// What `body` returns in the child; "threw: WHAT" when it throws, "the child
// failed" when the child ends any other way.
inline std::string InChild(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("threw: ") + e.what();
    }
    const ssize_t put = ::write(out[1], result.data(), result.size());
    ::_exit(put == ssize_t(result.size()) ? 0 : 1);
  }
  ::close(out[1]);
  std::string result;
  char buffer[512];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, std::size_t(got));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the child failed";
}

}  // namespace testing_support
