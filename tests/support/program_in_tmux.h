// SPDX-License-Identifier: GPL-3.0-or-later
// The program in a real terminal for end-to-end tests: started in tmux on
// the line the test gives it (the stand-in radio, a raw pty, a pty that can
// be pulled, ser2net or any other COM2), run by a shell that writes down the
// terminal's modes before and after it and the program's process id (and,
// when asked, every byte it writes), waited for until its first frame and
// its start-up blocks are there, and ended with everything it started when
// it goes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "harness/pullable_pty.h"
#include "harness/temp_dir.h"
#include "support/stand_in_radio.h"
#include "support/tmux_session.h"

namespace testing_support {

// What the program sends at its start: 14.25 MHz, then the dial lock toggle.
inline const std::vector<std::uint8_t> kStartUpBlocks = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D,
                                                         0x00, 0x50, 0x42, 0x01, 0x04, 0x0D};

// COM2 as a session is given it: what it names, and how the start-up's
// blocks are seen to arrive on it: read from a pty, in the stand-in radio's
// record (behind ser2net too), in a plain file that keeps what is sent, or
// not by the session (a line whose far end the test plays, or one the
// program is not to get so far on).
class Com2 {
 public:
  Com2(harness::PtyLine& line);
  Com2(harness::PullablePty& line);
  Com2(StandInRadio& radio);
  // `endpoint` reaches `radio` another way: ser2net in front of it.
  Com2(std::string endpoint, StandInRadio& radio);
  static Com2 File(const std::filesystem::path& file);
  static Com2 Named(std::string com2);

  const std::string& name() const { return name_; }
  // Waits for the start-up's two blocks; what came instead when they did not.
  ::testing::AssertionResult startUpArrived() const;

 private:
  Com2(std::string name, std::function<::testing::AssertionResult()> startUp)
      : name_(std::move(name)), startUp_(std::move(startUp)) {}
  std::string name_;
  std::function<::testing::AssertionResult()> startUp_;  // empty: not seen here
};

struct ProgramOptions {
  // Its options, as the shell reads them: "--rigctld 127.0.0.1:4532".
  std::string arguments = "";
  // Set after COM2, so that the test may set COM2 itself (empty, for a
  // line the device map names).
  std::map<std::string, std::string> env = {};
  // Its current directory; empty: one of the session's own (dir()).
  std::filesystem::path cwd = "";
  // As root, run as the user nobody, for whom permissions count.
  bool unprivileged = false;
  // Shell commands the pane runs before it ("unset NO_COLOR").
  std::string before = "";
  // Every byte it writes to the terminal kept, from the first (output()).
  bool keepOutput = false;
};

class ProgramInTmux {
 public:
  explicit ProgramInTmux(const Com2& com2, const ProgramOptions& options = {});
  ~ProgramInTmux();
  ProgramInTmux(const ProgramInTmux&) = delete;
  ProgramInTmux& operator=(const ProgramInTmux&) = delete;

  TmuxSession& tmux() { return tmux_; }
  const Com2& com2() const { return com2_; }
  const std::filesystem::path& dir() const { return cwd_; }

  // Its first frame, the main window with 14.25 MHz on the display, and the
  // start-up's blocks on the line (where the session sees them); what was
  // missing otherwise, with the screen.
  ::testing::AssertionResult started();

  // The program's process id, once it has started (0 when it never did).
  pid_t pid();
  std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Ctrl+Q, as a user quits it; its exit code.
  std::optional<int> quit();

  // The terminal's modes (stty -a) before the program started and after it ended.
  std::string modesBefore() const;
  std::string modesAfter() const;
  // What tmux says of the pane: alternate screen, the four mouse modes, the
  // two keypad modes, and whether the cursor shows.
  std::string paneModes();
  // As the shell has them: no alternate screen, no mouse or keypad mode, a cursor.
  static constexpr const char* kShellPaneModes = "0 0 0 0 0 0 0 1";
  // Once it has ended: the terminal's modes as they were before it, and the
  // pane's as the shell has them; what differs otherwise.
  ::testing::AssertionResult leftTheTerminalAsItWas();
  // The terminal window made another size, as a user drags it.
  void resize(int cols, int rows);
  // What it has written to the terminal so far (with keepOutput).
  std::string output() const;

 private:
  std::string command(const ProgramOptions& options) const;
  std::map<std::string, std::string> environment(const ProgramOptions& options) const;

  Com2 com2_;
  harness::TempDir bookDir_{"program-book"};  // what the shell writes down
  std::filesystem::path book_ = bookDir_.path();
  std::unique_ptr<harness::TempDir> ownDir_;  // the current directory, unless the test gives one
  std::filesystem::path cwd_;
  bool keepOutput_;
  TmuxSession tmux_;
};

}  // namespace testing_support
