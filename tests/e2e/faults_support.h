// SPDX-License-Identifier: GPL-3.0-or-later
// What the fault tests share: the program in a real terminal, run by a shell
// that writes down the terminal's modes before and after it, the program's
// process id and the tmux server's socket; the places the tests click; and a
// picture of a directory, to show that nothing in it was touched.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "harness/temp_dir.h"
#include "support/tmux_session.h"

namespace faults {

namespace fs = std::filesystem;

// Screen cells (row, column from 0) of the controls the tests click.
struct Cell {
  int row, col;
};
inline constexpr Cell kUp10Hz{6, 47};
inline constexpr Cell kSignalMeterButton{14, 50};
inline constexpr Cell kBandScanButton{18, 55};
inline constexpr Cell kMemoryWindowButton{20, 57};
inline constexpr Cell kMakeNewMemoryFile{3, 13};
inline constexpr Cell kLoadFileToMemories{3, 65};
inline constexpr Cell kMemory1{6, 9};

inline void Click(testing_support::TmuxSession& tmux, Cell cell) {
  tmux.click(cell.row, cell.col);
}

inline std::string FileBytes(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every name in a directory with its size, change time and content: what a
// program that touched nothing leaves as it was.
inline std::map<std::string, std::string> Picture(const fs::path& dir) {
  std::map<std::string, std::string> picture;
  for (const auto& e : fs::directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::ostringstream facts;
    facts << st.st_mode << " " << st.st_size << " " << st.st_mtim.tv_sec << "."
          << st.st_mtim.tv_nsec << " " << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec;
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) facts << " " << FileBytes(e.path());
    picture[e.path().filename()] = facts.str();
  }
  return picture;
}

// The program in tmux, in directory `cwd`, with these variables. As root,
// `unprivileged` runs it as the user nobody, for whom permissions count.
class ProgramInTerminal {
 public:
  ProgramInTerminal(const fs::path& cwd, const std::map<std::string, std::string>& env,
                    bool unprivileged = false)
      : tmux_(command(unprivileged), env, cwd.string()) {}

  testing_support::TmuxSession& tmux() { return tmux_; }

  // The program's process id, once it has started.
  pid_t pid() {
    pid_t pid = 0;
    tmux_.waitFor([&](const std::vector<std::string>&) {
      std::ifstream(book_ / "pid") >> pid;
      return pid > 0;
    });
    return pid;
  }

  std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return tmux_.waitExit(timeout);
  }

  // The terminal's modes (stty -a) before the program started and after it ended.
  std::string modesBefore() const { return FileBytes(book_ / "before"); }
  std::string modesAfter() const { return FileBytes(book_ / "after"); }

  // What tmux says of the pane: alternate screen, the four mouse modes, the
  // two keypad modes, and whether the cursor shows.
  std::string paneModes() {
    return control({"display-message", "-p", "-t", "0",
                    "#{alternate_on} #{mouse_standard_flag} #{mouse_button_flag} "
                    "#{mouse_all_flag} #{mouse_sgr_flag} #{keypad_cursor_flag} #{keypad_flag} "
                    "#{cursor_flag}"});
  }
  // As the shell has them: no alternate screen, no mouse or keypad mode, a cursor.
  static constexpr const char* kShellPaneModes = "0 0 0 0 0 0 0 1\n";

  void resize(int cols, int rows) {
    control({"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  }

 private:
  // Appended piece by piece: g++ 12 warns falsely of overlapping copies in
  // long chains of string concatenation.
  std::string command(bool unprivileged) const {
    auto in = [&](const char* name) {
      std::string quoted = "'";
      quoted.append((book_ / name).string()).append("'");
      return quoted;
    };
    std::string c = "echo \"$TMUX\" > ";
    c.append(in("tmux")).append("; stty -a > ").append(in("before"));
    c.append("; sh -c 'echo $$ > \"$0\"; exec \"$@\"' ").append(in("pid")).append(" ");
    if (unprivileged && ::geteuid() == 0)
      c.append("setpriv --reuid=65534 --regid=65534 --clear-groups ");
    c.append("'").append(FT757_BINARY).append("'; s=$?; stty -a > ").append(in("after"));
    return c.append("; (exit $s)");
  }

  // A command on the session's own server (the socket named in $TMUX).
  std::string control(const std::vector<std::string>& args) {
    std::string env;
    tmux_.waitFor([&](const std::vector<std::string>&) {
      std::ifstream(book_ / "tmux") >> env;
      return !env.empty();
    });
    std::vector<std::string> argv = testing_support::TmuxClient(env.substr(0, env.find(',')));
    argv.insert(argv.end(), args.begin(), args.end());
    return harness::runCapture(argv);
  }

  harness::TempDir bookDir_{"faults-book"};
  fs::path book_ = bookDir_.path();
  testing_support::TmuxSession tmux_;
};

}  // namespace faults
