// SPDX-License-Identifier: GPL-3.0-or-later
// Other programs run by tests and benchmarks: started with their arguments,
// extra environment, working directory and output files, or on a terminal of
// their own; waited for with a timeout, or killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harness {

struct ProcessOptions {
  std::vector<std::string> argv{};           // argv[0] is found by ProgramPath
  std::map<std::string, std::string> env{};  // added to this process's environment
  std::filesystem::path cwd{};               // empty: this process's
  std::filesystem::path stdoutPath{};        // created or truncated; empty: /dev/null
  std::filesystem::path stderrPath{};        // likewise
  // A terminal (a pty's slave) for standard input, output and error, and the
  // controlling terminal of a session of the program's own, as a terminal
  // window gives its shell; the two paths above are then unused.
  std::filesystem::path terminal{};
};

// How a program that ran to its end ended, and what it wrote on standard
// output and on standard error, each kept apart.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A running program; standard input is /dev/null unless it has a terminal.
// One still running when this goes away is killed and reaped.
class Process {
 public:
  // Throws std::runtime_error when the program cannot be started.
  explicit Process(const ProcessOptions& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit code once the program has ended (128 + n after signal n), or
  // nothing when it has not ended within the timeout.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Sends `signal` (when still running), then waits.
  std::optional<int> kill(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  friend std::string runCapture(const std::vector<std::string>& argv);
  friend Outcome runToEnd(const std::vector<std::string>& argv);
  Process(const ProcessOptions& options, int stdoutFd, int stderrFd = -1);

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a program to its end and returns what it wrote on standard output
// (standard error goes nowhere).
std::string runCapture(const std::vector<std::string>& argv);

// Runs a program to its end. Both outputs are pipes read until they close, so
// not for a program that leaves a process of its own holding them (a server).
Outcome runToEnd(const std::vector<std::string>& argv);

}  // namespace harness
