// SPDX-License-Identifier: GPL-3.0-or-later
// A real terminal for end-to-end tests: a private tmux server of 80 x 25 running one command.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/temp_dir.h"

namespace testing_support {

// Rows one under the other, for a failing test's message.
std::string joinRows(const std::vector<std::string>& rows);

// A tmux client of the server whose socket is at `socketPath` (what $TMUX
// names in its panes), in a UTF-8 locale: the tmux command's words follow.
std::vector<std::string> TmuxClient(const std::string& socketPath);

// Whatever runs a tmux command (the constructor, sending, reading the screen,
// the cursor, command) throws std::runtime_error naming the command and what
// tmux said when tmux refuses it: a test then fails at once with the reason
// instead of waiting out its timeout.
class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh) in a new session with these extra
  // environment variables, in directory `cwd` (empty: the current one).
  // XDG_CONFIG_HOME names a directory of the session's own, whose device map
  // for the program is empty, unless `env` sets it.
  TmuxSession(const std::string& command, const std::map<std::string, std::string>& env = {},
              const std::string& cwd = "");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as tmux knows them ("C-q", "Enter", "F10", "Escape").
  void sendKeys(const std::vector<std::string>& keys);
  // Characters typed one for one.
  void sendText(const std::string& text);
  // Raw bytes, as a terminal would send them (escape sequences, mouse reports).
  void sendBytes(const std::string& bytes);
  // A left click at a screen cell (0-based), as an SGR mouse report, or X10 when asked.
  void click(int row, int col, bool x10 = false);

  // The 25 rows of the pane, each padded with blanks to 80 characters.
  std::vector<std::string> screen();
  // The same rows with one ASCII character per cell (box drawing as - | +),
  // so that columns can be cut by position.
  std::vector<std::string> cells();
  // The pane with its colour escapes (capture-pane -e), rows unpadded.
  std::vector<std::string> screenWithEscapes();

  // Where tmux has the terminal's cursor (0-based), and whether it shows.
  struct Cursor {
    int row = -1, col = -1;
    bool visible = false;
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  Cursor cursor();
  // The pane's title, as the program in it last set it (OSC 2).
  std::string title();
  bool waitForTitle(const std::string& title,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Waits until `done` holds for the screen, or the timeout passes.
  bool waitFor(const std::function<bool(const std::vector<std::string>&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool waitForText(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The command's exit status once it has ended (128 + n for a signal n).
  // The pane stays open after it, showing what the command left.
  std::optional<int> exitStatus();
  // The process id of the shell that runs the command in the pane (the
  // command is its child); 0 when tmux names none.
  pid_t panePid();
  std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Any tmux command on this session's server (resize-window, pipe-pane, ...);
  // its output lines.
  std::vector<std::string> command(const std::vector<std::string>& args) { return tmux(args); }

 private:
  std::vector<std::string> tmux(std::vector<std::string> args);
  // The same, refused or not, for the session's end, when the server may be gone.
  harness::Outcome run(std::vector<std::string> args);
  std::string socket_;
  harness::TempDir dir_{"tmux"};
  harness::TempDir config_{"tmux-config"};  // XDG_CONFIG_HOME, with an empty device map
};

}  // namespace testing_support
