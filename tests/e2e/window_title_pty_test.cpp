// SPDX-License-Identifier: GPL-3.0-or-later
// The window title as the bytes a terminal is sent, the program on a
// pseudo-terminal of its own: the user's title saved on the title stack
// before the first title, each move of the focus named once and typing never,
// the title given back (an empty one, then the stack's) after the last at
// every end, and nothing of it where the user or the terminal wants none.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "harness/process.h"
#include "harness/pty.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/terminal_model.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSave[] = "\x1b[22;0t";
constexpr char kGiveBack[] = "\x1b]2;\x07\x1b[23;0t";
constexpr char kTitleStart[] = "\x1b]2;";

// Keys as a terminal of the xterm kind sends them.
constexpr char kTab[] = "\t";
constexpr char kShiftTab[] = "\x1b[Z";
constexpr char kF10[] = "\x1b[21~";
constexpr char kDown[] = "\x1b[B";
constexpr char kEscape[] = "\x1b";
constexpr char kCtrlD[] = "\x04";
constexpr char kCtrlQ[] = "\x11";

// The titles among the bytes, in order (OSC 2 ended by BEL).
std::vector<std::string> TitlesIn(const std::string& bytes) {
  std::vector<std::string> titles;
  for (std::size_t at = bytes.find(kTitleStart); at != std::string::npos;
       at = bytes.find(kTitleStart, at + 1)) {
    const std::size_t from = at + 4;
    const std::size_t end = bytes.find('\x07', from);
    if (end == std::string::npos) break;
    titles.push_back(bytes.substr(from, end - from));
  }
  return titles;
}

int Count(const std::string& bytes, const std::string& what) {
  int n = 0;
  for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
    ++n;
  return n;
}

// The program with the pty's slave as its terminal, everything it writes
// read from the master as it comes, and what a terminal would show of it.
class ProgramOnPty {
 public:
  ProgramOnPty(const std::map<std::string, std::string>& env, const std::string& com2)
      : process_(options(env, com2)) {
    pty_.closeSlave();  // the program's own opening is the only one left
  }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(pty_.master(), keys.data(), keys.size()), ssize_t(keys.size()));
  }

  // Reads until `done` holds for all that has come, or the timeout passes.
  template <typename Done>
  bool readUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto until = Clock::now() + timeout;
    while (!done(output_)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{pty_.master(), POLLIN, 0};
      if (::poll(&p, 1, int(left.count())) <= 0) continue;
      char buffer[8192];
      const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
      if (n <= 0) return done(output_);  // the program has ended and closed it
      output_.append(buffer, std::size_t(n));
      screen_.feed(std::string_view(buffer, std::size_t(n)));
    }
    return true;
  }
  // Until the screen shows the text.
  bool readUntilShown(const std::string& text) {
    return readUntil([&](const std::string&) {
      for (const std::string& row : screen_.rows())
        if (row.find(text) != std::string::npos) return true;
      return false;
    });
  }
  bool readUntilTitles(std::size_t n) {
    return readUntil([&](const std::string& out) { return TitlesIn(out).size() >= n; });
  }
  // Everything up to the end of the program's output.
  std::optional<int> readToEnd() {
    readUntil([](const std::string&) { return false; }, std::chrono::seconds(12));
    return process_.wait();
  }

  const std::string& output() const { return output_; }
  harness::Process& process() { return process_; }

 private:
  harness::ProcessOptions options(std::map<std::string, std::string> env, const std::string& com2) {
    pty_.setSize(25, 80);
    env.insert({{"COM2", com2},
                {"GAMEPORT", (dir_ / "no-stick").string()},
                {"XDG_CONFIG_HOME", dir_.str()},
                {"LANG", "C.UTF-8"},
                {"LC_ALL", "C.UTF-8"}});
    return {.argv = {FT757_BINARY}, .env = env, .cwd = dir_.path(), .terminal = pty_.slavePath()};
  }

  harness::TempDir dir_{"e2e-title-pty"};
  harness::Pty pty_;
  harness::Process process_;
  std::string output_;
  testing_support::TerminalModel screen_;
};

class WindowTitleOnPty : public ::testing::Test {
 protected:
  // Whatever the test runner's own environment says of the title, the
  // program sees only what each test gives it.
  void SetUp() override { ::unsetenv("FT757_TITLE"); }
  harness::PtyLine line_;
};

TEST_F(WindowTitleOnPty, EachMoveOfTheFocusIsNamedOnceAndTypingNever) {
  ProgramOnPty program({{"TERM", "xterm-256color"}}, line_.slavePath());
  ASSERT_EQ(line_.read(12).size(), 12u);
  struct Step {
    const char* keys;
    const char* title;  // the one title these keys send; nullptr: none
    const char* shows;  // for a step that sends none: what comes on the screen instead
  };
  const Step steps[] = {
      {"", "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Main panel",
       nullptr},
      {kTab, "RETURN TO DOS, button", nullptr},
      {kTab, "Frequency display, 14.25 MHz", nullptr},
      {kShiftTab, "RETURN TO DOS, button", nullptr},
      {kShiftTab, "Main panel", nullptr},
      {kShiftTab, "Note Pad, edit", nullptr},
      {"CQDX", nullptr, "CQDX"},
      {kF10, "File menu, 1 of 4", nullptr},
      {kDown, "File menu, Load Memories, Ctrl+L, 1 of 3", nullptr},
      {kEscape, "Note Pad, edit", nullptr},
      {kCtrlD, "QSY FREQUENCY, Enter the frequency you want to go to!, edit", nullptr},
      {"7.0", nullptr, "7.0"},
      {kTab, "OK, button", nullptr},
      {kShiftTab, "QSY FREQUENCY, Enter the frequency you want to go to!, edit, 7.0", nullptr},
      {"5\r", "Note Pad, edit", nullptr},
  };
  std::size_t titles = 0;
  for (const Step& step : steps) {
    program.type(step.keys);
    if (step.title) {
      ASSERT_TRUE(program.readUntilTitles(titles + 1)) << "no title after " << step.keys;
      ++titles;
      EXPECT_EQ(TitlesIn(program.output()).back(), step.title);
    } else {
      ASSERT_TRUE(program.readUntilShown(step.shows));
    }
  }
  // The frequency entered reaches the line; meanwhile no title more came.
  ASSERT_EQ(line_.read(6).size(), 6u);
  program.type(kCtrlQ);
  EXPECT_EQ(program.readToEnd(), 0);
  std::vector<std::string> sent = TitlesIn(program.output());
  ASSERT_GE(sent.size(), titles + 1);
  EXPECT_EQ(sent.size(), titles + 1) << "a title beyond the steps', the last: " << sent.back();
  EXPECT_EQ(sent.back(), "") << "the empty title that goes before the user's own";
}

// The meter prints its panel over and over: its title goes once.
TEST_F(WindowTitleOnPty, TheSignalMeterIsNamedOnceForAllItsPasses) {
  ProgramOnPty program({{"TERM", "xterm-256color"}}, line_.slavePath());
  ASSERT_EQ(line_.read(12).size(), 12u);
  ASSERT_TRUE(program.readUntilTitles(1));
  // A click on the meter's button: the press gives it the focus, the release clicks.
  program.type("\x1b[<0;51;15M");
  ASSERT_TRUE(program.readUntilTitles(2));
  program.type("\x1b[<0;51;15m");
  ASSERT_TRUE(program.readUntilShown("Press any key for main window!"));
  const std::string meter = "FT757 SIGNAL METER, Press any key for main window!";
  ASSERT_TRUE(program.readUntil([&](const std::string& out) {
    return Count(out, std::string(kTitleStart) + meter + "\x07") == 1;
  }));
  // Half a second of passes, each read of the port taking a couple of
  // milliseconds: a title sent again with any of them would be among these.
  program.readUntil([](const std::string&) { return false; }, std::chrono::milliseconds(500));
  program.type("x");
  ASSERT_TRUE(program.readUntilTitles(4));
  program.type(kCtrlQ);
  EXPECT_EQ(program.readToEnd(), 0);
  EXPECT_EQ(TitlesIn(program.output()),
            (std::vector<std::string>{
                "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Main panel",
                "Change To QUORVEX S. Meter Window, button", meter,
                "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Change To "
                "QUORVEX S. Meter Window, button",
                ""}));
}

// How the program is ended, and the exit status that shows it.
struct End {
  const char* name;
  bool comPortMissing;  // a failure at start-up
  const char* keys;     // typed, or
  int signal;           // sent
  int status;
};

void PrintTo(const End& e, std::ostream* os) {
  *os << e.name;
}

class EndsOnPty : public WindowTitleOnPty, public ::testing::WithParamInterface<End> {};

TEST_P(EndsOnPty, TheTitleIsSavedBeforeTheFirstAndGivenBackAfterTheLast) {
  const End& end = GetParam();
  const rlimit noCore{0, 0};  // SIGQUIT would leave a core
  ::setrlimit(RLIMIT_CORE, &noCore);
  const std::string com2 = end.comPortMissing ? "/nonexistent/com2" : line_.slavePath();
  ProgramOnPty program({{"TERM", "xterm-256color"}}, com2);
  if (!end.comPortMissing) {
    ASSERT_TRUE(program.readUntilTitles(1));
    program.type(kTab);
    ASSERT_TRUE(program.readUntilTitles(2));
    if (end.keys) program.type(end.keys);
    if (end.signal) ::kill(program.process().pid(), end.signal);
  }
  EXPECT_EQ(program.readToEnd(), end.status);
  const std::string& out = program.output();
  EXPECT_EQ(Count(out, kSave), 1);
  EXPECT_EQ(Count(out, kGiveBack), 1);
  const std::size_t save = out.find(kSave), giveBack = out.rfind(kGiveBack);
  ASSERT_NE(save, std::string::npos);
  ASSERT_NE(giveBack, std::string::npos);
  EXPECT_LT(save, out.find(kTitleStart)) << "a title before the user's was saved";
  EXPECT_EQ(out.find(kTitleStart, giveBack + 1), std::string::npos)
      << "a title after the user's was given back";
  if (!end.comPortMissing) {
    EXPECT_EQ(TitlesIn(out), (std::vector<std::string>{"ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. "
                                                       "S/W VERSION 1.1.A(COM2), Main panel",
                                                       "RETURN TO DOS, button", ""}));
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, EndsOnPty,
                         ::testing::Values(End{"RETURN_TO_DOS", false, "\r", 0, 0},
                                           End{"a_failure_at_start_up", true, nullptr, 0, 255},
                                           End{"SIGTERM", false, nullptr, SIGTERM, 128 + SIGTERM},
                                           End{"SIGHUP", false, nullptr, SIGHUP, 128 + SIGHUP},
                                           End{"SIGQUIT", false, nullptr, SIGQUIT, 128 + SIGQUIT}),
                         [](const ::testing::TestParamInfo<End>& info) {
                           return std::string(info.param.name);
                         });

// Which terminals are sent a title, as TERM and FT757_TITLE say.
struct Setting {
  const char* name;
  const char* term;
  const char* title;  // FT757_TITLE, nullptr: unset
  bool titled;
};

void PrintTo(const Setting& s, std::ostream* os) {
  *os << s.name;
}

class SettingsOnPty : public WindowTitleOnPty, public ::testing::WithParamInterface<Setting> {};

TEST_P(SettingsOnPty, ATitleGoesOnlyWhereItIsWanted) {
  const Setting& s = GetParam();
  std::map<std::string, std::string> env = {{"TERM", s.term}};
  if (s.title) env["FT757_TITLE"] = s.title;
  ProgramOnPty program(env, line_.slavePath());
  ASSERT_EQ(line_.read(12).size(), 12u);
  ASSERT_TRUE(program.readUntilShown("Frequency is  14.25  MHz"));
  // An input box comes up and goes: what a title would name.
  program.type(kCtrlD);
  ASSERT_TRUE(program.readUntilShown("QSY FREQUENCY"));
  program.type("7.05\r");
  ASSERT_EQ(line_.read(6).size(), 6u);
  ASSERT_TRUE(program.readUntilShown("Frequency is  7.05  MHz"));
  program.type(kCtrlQ);
  EXPECT_EQ(program.readToEnd(), 0);
  const std::string& out = program.output();
  if (s.titled) {
    EXPECT_EQ(Count(out, kSave), 1);
    EXPECT_EQ(
        TitlesIn(out),
        (std::vector<std::string>{
            "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Main panel",
            "QSY FREQUENCY, Enter the frequency you want to go to!, edit", "Main panel", ""}));
    EXPECT_EQ(Count(out, kGiveBack), 1);
  } else {
    EXPECT_EQ(Count(out, "\x1b]"), 0) << "an operating system command was sent";
    EXPECT_EQ(Count(out, kSave), 0) << "the title stack was touched";
    EXPECT_EQ(Count(out, "\x1b[23;0t"), 0) << "the title stack was touched";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsOnPty,
    ::testing::Values(Setting{"xterm", "xterm-256color", nullptr, true},
                      Setting{"vt220", "vt220", nullptr, true},
                      Setting{"xterm_FT757_TITLE_empty", "xterm-256color", "", true},
                      Setting{"xterm_FT757_TITLE_0", "xterm-256color", "0", false},
                      Setting{"linux", "linux", nullptr, false},
                      Setting{"linux_FT757_TITLE_empty", "linux", "", false},
                      Setting{"linux_FT757_TITLE_1", "linux", "1", true}),
    [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

}  // namespace
