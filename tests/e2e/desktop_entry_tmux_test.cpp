// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop entry's command, run in a terminal as a desktop's launcher runs
// it: when the program ends on a failure, the window stays with the message
// until Enter is pressed; a normal end closes it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::joinRows;
using testing_support::TmuxSession;

const fs::path kEntry = fs::path(FT757_SOURCE_DIR) / ".." / "contrib" / "ft757.desktop";

// The value of Exec in the [Desktop Entry] group, with the escapes of a
// string value undone (\s \n \t \r \\).
std::string ExecValue() {
  std::ifstream in(kEntry);
  std::string line, group;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') group = line;
    if (group != "[Desktop Entry]" || line.rfind("Exec=", 0) != 0) continue;
    std::string value;
    for (std::size_t i = 5; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        value += line[i];
        continue;
      }
      const char next = line[++i];
      value += next == 's'   ? ' '
               : next == 'n' ? '\n'
               : next == 't' ? '\t'
               : next == 'r' ? '\r'
                             : next;
    }
    return value;
  }
  return "";
}

// The arguments of an Exec value: separated by blanks, quoted with double
// quotes, inside which \" \` \$ and \\ stand for the character. The entry
// takes no files, so a field code other than %% is a fault.
std::vector<std::string> ExecArguments(const std::string& exec) {
  std::vector<std::string> args;
  std::string arg;
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        arg += exec[++i];
      } else {
        arg += c;
      }
    } else if (c == ' ') {
      if (inArg) args.push_back(arg);
      arg.clear();
      inArg = false;
    } else if (c == '"') {
      quoted = inArg = true;
    } else if (c == '%') {
      EXPECT_EQ(exec.substr(i, 2), "%%") << "a field code in " << exec;
      arg += '%';
      ++i;
      inArg = true;
    } else {
      arg += c;
      inArg = true;
    }
  }
  EXPECT_FALSE(quoted) << "an open quote in " << exec;
  if (inArg) args.push_back(arg);
  return args;
}

// The arguments as one command line for the shell that tmux runs.
std::string ShellLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    line += " '";
    for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

class DesktopEntry : public testing::Test {
 protected:
  // The entry's command in a terminal, with the built program first in PATH
  // as an installed one would be.
  std::unique_ptr<TmuxSession> launch(const std::string& com2) {
    const std::vector<std::string> args = ExecArguments(ExecValue());
    EXPECT_FALSE(args.empty()) << "no Exec in " << kEntry;
    const char* path = std::getenv("PATH");
    const std::string bin = fs::path(FT757_BINARY).parent_path().string();
    return std::make_unique<TmuxSession>(
        ShellLine(args),
        std::map<std::string, std::string>{{"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")},
                                           {"COM2", com2}},
        dir_.str());
  }
  harness::TempDir dir_{"desktop-entry"};
};

TEST_F(DesktopEntry, AFailureKeepsTheWindowWithItsMessageUntilEnter) {
  const std::string missing = (dir_ / "ttyUSB9").string();
  auto tmux = launch(missing);
  ASSERT_TRUE(tmux->waitForText("ft757: Device unavailable (COM2 is " + missing + ")"))
      << joinRows(tmux->screen());
  ASSERT_TRUE(tmux->waitForText("Press Enter to close this window.")) << joinRows(tmux->screen());
  // Held: the window would be gone had the command ended.
  EXPECT_EQ(tmux->waitExit(std::chrono::milliseconds(500)), std::nullopt);
  EXPECT_TRUE(tmux->waitForText("ft757: Device unavailable (COM2 is " + missing + ")"));
  tmux->sendKeys({"Enter"});
  EXPECT_EQ(tmux->waitExit(), 255);
}

TEST_F(DesktopEntry, ANormalEndClosesTheWindowAtOnce) {
  harness::PtyLine line;
  auto tmux = launch(line.slavePath());
  ASSERT_TRUE(tmux->waitForText("Frequency is  14.25  MHz")) << joinRows(tmux->screen());
  tmux->sendKeys({"C-q"});
  EXPECT_EQ(tmux->waitExit(), 0) << joinRows(tmux->screen());
  EXPECT_FALSE(tmux->waitForText("Press Enter", std::chrono::milliseconds(0)));
}

}  // namespace
