// SPDX-License-Identifier: GPL-3.0-or-later
// The program in a graphical terminal of a desktop session, as a blind
// operator runs it: xfce4-terminal of 80 x 25 with F10 and the Alt keys left
// to the program, its window named by the program's title alone; COM2 on
// the stand-in radio's line, no device map of the user's or the machine's.
// Keys are typed by XTEST (xdotool) into the window that has the focus, as
// a keyboard types them.
#pragma once

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "harness/desktop_session.h"
#include "harness/process.h"

namespace testing_support {

class TerminalWindow {
 public:
  TerminalWindow(const harness::DesktopSession& session, const std::filesystem::path& com2)
      : session_(session), status_(session.dir() / "program.status") {
    // xfce4-terminal 1.0 (Debian 12) reads its settings file, 1.1 (Debian
    // 13) xfconf.
    const std::filesystem::path rc = session.configHome() / "xfce4" / "terminal" / "terminalrc";
    std::filesystem::create_directories(rc.parent_path());
    std::ofstream(rc) << "[Configuration]\nShortcutsNoMenukey=TRUE\nShortcutsNoMnemonics=TRUE\n"
                         "TitleMode=TERMINAL_TITLE_REPLACE\n";
    for (const auto& [property, type, value] :
         {Setting{"/shortcuts-no-menukey", "bool", "true"},
          Setting{"/shortcuts-no-mnemonics", "bool", "true"},
          Setting{"/title-mode", "string", "TERMINAL_TITLE_REPLACE"}}) {
      if (!session.run({"xfconf-query", "--channel", "xfce4-terminal", "--property", property,
                        "--create", "--type", type, "--set", value}))
        throw std::runtime_error("xfconf-query could not set " + std::string(property));
    }
    const std::filesystem::path config = session.configHome() / "ft757" / "devices";
    std::filesystem::create_directories(config.parent_path());
    std::ofstream(config) << "";
    // The shell keeps the program's exit code, which the terminal does not.
    terminal_ = std::make_unique<harness::Process>(session.in(
        {.argv = {"xfce4-terminal", "--disable-server", "--geometry=80x25", "--execute", "/bin/sh",
                  "-c", "\"$0\"; echo $? >\"$1\"", FT757_BINARY, status_.string()},
         .env = {{"COM2", com2.string()}, {"GAMEPORT", (session.dir() / "no-game-port").string()}},
         .stdoutPath = session.dir() / "terminal.log",
         .stderrPath = session.dir() / "terminal.log"}));
  }
  // A terminal still open is closed with the program in it.
  ~TerminalWindow() { terminal_->kill(SIGTERM); }
  TerminalWindow(const TerminalWindow&) = delete;
  TerminalWindow& operator=(const TerminalWindow&) = delete;

  // Keys as xdotool names them ("Tab", "shift+Tab", "F10", "ctrl+d").
  void press(const std::string& keys) { session_.run({"xdotool", "key", keys}); }
  // Characters typed one by one.
  void type(const std::string& text) { session_.run({"xdotool", "type", text}); }

  // The program's exit code once the terminal has closed; nothing when it
  // has not within the time.
  std::optional<int> waitForExit(std::chrono::seconds timeout = std::chrono::seconds(30)) {
    if (!terminal_->wait(timeout)) return std::nullopt;
    std::ifstream in(status_);
    int code;
    if (in >> code) return code;
    return std::nullopt;
  }

 private:
  struct Setting {
    const char* property;
    const char* type;
    const char* value;
  };

  const harness::DesktopSession& session_;
  std::filesystem::path status_;
  std::unique_ptr<harness::Process> terminal_;
};

}  // namespace testing_support
