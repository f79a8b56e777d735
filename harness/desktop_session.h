// SPDX-License-Identifier: GPL-3.0-or-later
// A graphical desktop of a test's own, as a user's login gives one, made in
// a directory of the test's: a home and a runtime directory, an X server, a
// session bus, a window manager (without one no window gets the focus), and
// the accessibility bus with the toolkits told to use it. Nothing of the
// user's own desktop reaches its programs (no display, bus, accessibility
// bus, sound server or session manager of theirs). What its programs start
// by themselves (the services the bus starts, a speech server) becomes this
// process's own, and everything is ended by its process id at the end.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/x_display.h"

namespace harness {

class DesktopSession {
 public:
  // Throws std::runtime_error when a part does not start.
  explicit DesktopSession(const std::filesystem::path& dir);
  // Ends, after what it started, every process left over: those its
  // programs started and left behind, and any other child this process
  // started since the session began and has not ended; declare whatever
  // runs in the session after it, so that it ends first.
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The test's directory it was made in, which its programs start in.
  const std::filesystem::path& dir() const { return dir_; }
  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& configHome() const { return config_; }
  const std::filesystem::path& runtimeDir() const { return runtime_; }
  const XDisplay& display() const { return *x_; }

  // A program of the session: `options` with the session's environment
  // under its own, in the session's directory unless it names one.
  ProcessOptions in(ProcessOptions options) const;
  // Runs a program of the session to its end (within 30 s): what it wrote
  // on standard output, or nothing when it did not end with exit code 0.
  std::optional<std::string> run(const std::vector<std::string>& argv) const;

  // Every process of the session now, by its id.
  std::vector<pid_t> processes() const;

 private:
  void end();
  void endLeftovers();

  std::filesystem::path dir_, home_, config_, runtime_;
  std::set<pid_t> before_;  // this process's children from before
  int wasSubreaper_ = 0;
  std::unique_ptr<XDisplay> x_;
  std::map<std::string, std::string> env_;
  std::vector<std::unique_ptr<Process>> parts_;  // in the order started
};

}  // namespace harness
