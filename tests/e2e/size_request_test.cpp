// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal window smaller than the screen at start is asked once to make
// itself 80 x 25 (xterm's window operation, which the VTE terminals take), and at
// the end to take back the size it had, unless it has meanwhile taken
// another. No request goes where it cannot be taken: the Linux console, or
// a pane of tmux, whose size is the terminal's around it.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <regex>
#include <string>

#include "harness/process.h"
#include "harness/pty.h"
#include "harness/pty_line.h"

namespace {

using harness::Process;
using harness::PtyLine;
using namespace std::chrono_literals;

constexpr const char* kAskForTheScreen = "\x1b[8;25;80t";

// The program on a terminal of the test's own, whose output the test reads.
class SizedTerminal {
 public:
  SizedTerminal(int rows, int columns, std::map<std::string, std::string> env) {
    pty_.setSize(rows, columns);
    env.emplace("COM2", line_.slavePath());
    env.emplace("LANG", "C.UTF-8");
    env.emplace("LC_ALL", "C.UTF-8");
    // Not inside tmux or screen, whatever the test itself runs in.
    env.emplace("TMUX", "");
    env.emplace("STY", "");
    env.emplace("TERM", "xterm-256color");
    program_.emplace(
        harness::ProcessOptions{.argv = {FT757_BINARY}, .env = env, .terminal = pty_.slavePath()});
  }

  PtyLine& line() { return line_; }
  Process& program() { return *program_; }
  // What the terminal would do with a request: take the size (the program
  // hears of it by SIGWINCH).
  void resize(int rows, int columns) { pty_.setSize(rows, columns); }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(pty_.master(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // All the program has written so far, once `until` is among it or
  // nothing more has come for a while.
  const std::string& output(const std::string& until = "") {
    for (;;) {
      if (!until.empty() && output_.find(until) != std::string::npos) return output_;
      pollfd p{pty_.master(), POLLIN, 0};
      if (poll(&p, 1, until.empty() ? 300 : 10000) <= 0) return output_;
      char buf[4096];
      const ssize_t n = ::read(pty_.master(), buf, sizeof buf);
      if (n <= 0) return output_;
      output_.append(buf, size_t(n));
    }
  }
  // Ends the program by Ctrl+Q and returns all it wrote.
  std::string end() {
    type("\x11");
    EXPECT_EQ(line_.read(6).size(), 6u) << "no dial lock toggle at the end";
    EXPECT_EQ(program_->wait(10s), 0);
    return output();
  }

 private:
  PtyLine line_;
  harness::Pty pty_;
  std::optional<Process> program_;
  std::string output_;
};

// Whether the program asked for any size at all (CSI 8 ; ROWS ; COLUMNS t).
bool askedForASize(const std::string& output) {
  static const std::regex request("\x1b\\[8;[0-9]+;[0-9]+t");
  return std::regex_search(output, request);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SizeRequest, ASmallWindowIsAskedOnceAndGivenItsSizeBack) {
  SizedTerminal t(24, 80, {});
  ASSERT_EQ(t.line().read(12).size(), 12u);
  ASSERT_NE(t.output(kAskForTheScreen).find(kAskForTheScreen), std::string::npos);
  t.resize(25, 80);
  ASSERT_NE(t.output("Frequency is").find("Frequency is"), std::string::npos);
  const std::string all = t.end();
  EXPECT_EQ(count(all, kAskForTheScreen), 1u);
  const auto asked = all.find(kAskForTheScreen);
  const auto givenBack = all.find("\x1b[8;24;80t");
  ASSERT_NE(givenBack, std::string::npos) << "the size it had was not asked back";
  EXPECT_GT(givenBack, asked);
  // Before the shell's screen comes back.
  EXPECT_LT(givenBack, all.rfind("\x1b[?1049l"));
}

TEST(SizeRequest, ASizeTheUserChoseMeanwhileIsKept) {
  SizedTerminal t(20, 60, {});
  ASSERT_EQ(t.line().read(12).size(), 12u);
  ASSERT_NE(t.output(kAskForTheScreen).find(kAskForTheScreen), std::string::npos);
  t.resize(25, 80);
  ASSERT_NE(t.output("Frequency is").find("Frequency is"), std::string::npos);
  t.resize(30, 100);  // another tab, or the user, made it larger still
  const std::string all = t.end();
  EXPECT_EQ(all.find("\x1b[8;20;60t"), std::string::npos);
}

TEST(SizeRequest, AWindowLargeEnoughIsNotAsked) {
  SizedTerminal t(25, 80, {});
  ASSERT_EQ(t.line().read(12).size(), 12u);
  ASSERT_NE(t.output("Frequency is").find("Frequency is"), std::string::npos);
  EXPECT_FALSE(askedForASize(t.end()));
}

TEST(SizeRequest, NoneWhereTheSizeIsNotTheWindowsToChange) {
  const std::map<std::string, std::string> places[] = {
      {{"TERM", "linux"}},
      {{"TMUX", "/tmp/tmux-1000/default,1234,0"}},
      {{"STY", "1234.pts-0.host"}},
      {{"TERM", "screen-256color"}},
  };
  for (const auto& env : places) {
    SCOPED_TRACE(env.begin()->first + "=" + env.begin()->second);
    SizedTerminal t(24, 80, env);
    ASSERT_EQ(t.line().read(12).size(), 12u);
    t.resize(25, 80);
    ASSERT_NE(t.output("Frequency is").find("Frequency is"), std::string::npos);
    EXPECT_FALSE(askedForASize(t.end()));
  }
}

}  // namespace
