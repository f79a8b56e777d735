// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of a test's or a benchmark's own: Xvfb on a display number the
// server picks itself (-displayfd), so that runs side by side never share one;
// and the dialogs showing on it.
#pragma once

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness/process.h"

namespace harness {

class XDisplay {
 public:
  explicit XDisplay(const std::filesystem::path& dir)
      : numberFile_(dir / "xvfb-display"),
        xvfb_({.argv = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                        "1280x1024x24"},
               .stdoutPath = numberFile_,
               .stderrPath = dir / "xvfb.log"}) {
    // The server writes its number once it accepts clients.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp && xvfb_.running()) {
      std::ifstream in(numberFile_);
      std::string number;
      if (std::getline(in, number) && !in.eof() && !number.empty()) {
        name_ = ":" + number;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("Xvfb did not start");
  }
  ~XDisplay() { xvfb_.kill(SIGTERM); }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

  // The names of the dialog windows showing now (a program's message boxes:
  // their titles are the program's name, their words inside).
  std::vector<std::string> dialogsShowing() const {
    std::vector<std::string> dialogs;
    std::istringstream ids(x({"xdotool", "search", "--onlyvisible", "--name", "."}));
    for (std::string id; ids >> id;) {
      if (x({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}).find("_NET_WM_WINDOW_TYPE_DIALOG") ==
          std::string::npos)
        continue;
      std::string name = x({"xdotool", "getwindowname", id});
      if (!name.empty() && name.back() == '\n') name.pop_back();
      dialogs.push_back(name);
    }
    return dialogs;
  }

 private:
  // What an X client run on this display prints.
  std::string x(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {"env", "DISPLAY=" + name_});
    return runCapture(argv);
  }

  std::filesystem::path numberFile_;
  Process xvfb_;
  std::string name_;
};

}  // namespace harness
