// SPDX-License-Identifier: GPL-3.0-or-later
// One program per port, in a real terminal. A port another program has (a
// second ft757, a lock of a process that runs under either of its names, a
// flock, rigctld holding it open without any lock) ends the start before
// anything is sent, with exit code 255 and the holder named on the shell's
// terminal; a stale lock is taken over. The program's own lock is there for
// its whole session and gone after every way it ends; where the lock
// directory cannot be written the session goes on and says so at the end.
// And no name from the environment or the device map reaches the terminal
// with its escapes.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/faults_support.h"
#include "e2e/shell_text.h"
#include "harness/lock_directory.h"
#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/process_tree.h"
#include "harness/pty_line.h"
#include "harness/wait_until.h"
#include "support/program_in_tmux.h"
#include "support/test_devices.h"

namespace {

namespace fs = std::filesystem;
using harness::LockText;
using testing_support::Com2;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::ShowsText;

using testing_support::kStartUpBlocks;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the lock directory saw of one lock file: made, removed.
class LockWatch {
 public:
  explicit LockWatch(std::string file)
      : name_(fs::path(file).filename()),
        fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        watch_(::inotify_add_watch(fd_, harness::kLockDirectory, IN_CREATE | IN_DELETE)) {}
  ~LockWatch() { ::close(fd_); }
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;

  // "made removed" for a lock taken and given back, so far.
  std::string seen() {
    char buffer[4096] __attribute__((aligned(__alignof__(inotify_event))));
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && name_ == event->name) {
          if (!seen_.empty()) seen_ += " ";
          seen_ += (event->mask & IN_CREATE) ? "made" : "removed";
        }
        at += sizeof(inotify_event) + event->len;
      }
    }
    return watch_ < 0 ? "no watch" : seen_;
  }

 private:
  std::string name_;
  int fd_;
  int watch_;
  std::string seen_;
};

// Whether the process holds the character device at `path` open, by any of
// its names.
bool HoldsDevice(pid_t pid, const std::string& path) {
  struct stat device {};
  if (::stat(path.c_str(), &device) != 0) return false;
  std::error_code error;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    struct stat st {};
    if (::stat(e.path().c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device.st_rdev)
      return true;
  }
  return false;
}

// The radio's line, the program's directory, and its lock file.
class PortInUse : public testing::Test {
 protected:
  ~PortInUse() override {
    for (const std::string& file : placed_) ::unlink(file.c_str());
  }

  std::unique_ptr<ProgramInTmux> start(const Com2& com2, bool unprivileged = false) {
    return std::make_unique<ProgramInTmux>(
        com2, testing_support::ProgramOptions{.cwd = dir_.path(), .unprivileged = unprivileged});
  }
  // A lock of the test's making, removed at its end.
  void placeLock(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    placed_.push_back(file);
  }
  // The start refused: exit 255, these lines on the shell's terminal, and
  // nothing sent.
  void expectRefused(ProgramInTmux& program, const std::string& com2, const std::string& holder,
                     const std::string& advice) {
    EXPECT_EQ(program.waitExit(), 255) << joinRows(program.tmux().screen());
    const std::string first =
        "ft757: Device unavailable (COM2 is " + com2 + ", in use by " + holder + ")";
    EXPECT_TRUE(ShowsText(program.tmux(), first + " ft757: " + advice))
        << first << "\n"
        << joinRows(program.tmux().screen());
    EXPECT_TRUE(line_.readAll().empty()) << "the radio was sent something";
  }

  harness::TempDir dir_{"port-in-use"};
  harness::PtyLine line_;
  std::string lockFile_ = harness::LockFileOf(line_.slavePath());
  std::vector<std::string> placed_;
};

TEST_F(PortInUse, ASecondFt757OnTheSameCom2SendsNothingAndNamesTheFirst) {
  auto first = start(line_);
  ASSERT_TRUE(first->started());
  const pid_t pid = first->pid();
  EXPECT_EQ(FileText(lockFile_), LockText(pid));

  auto second = start(line_);
  expectRefused(*second, line_.slavePath(),
                "process " + std::to_string(pid) + ", " FT757_PROCESS_NAME,
                "end the program that has the port, or set COM2 to the radio's serial port");
  EXPECT_EQ(FileText(lockFile_), LockText(pid)) << "the first one's lock was touched";

  // The first one's dial is still its own: its exit toggles it back.
  EXPECT_EQ(first->quit(), 0);
  EXPECT_EQ(line_.read(6),
            std::vector<std::uint8_t>(kStartUpBlocks.begin() + 6, kStartUpBlocks.end()));
  EXPECT_FALSE(fs::exists(lockFile_));
}

// Which name a lock of another process's is under: the device's own, or the
// path COM2 gives (a link to it), as ser2net names its lock.
enum class LockName { TheDevices, ThePathAsWritten };
void PrintTo(LockName n, std::ostream* os) {
  *os << (n == LockName::TheDevices ? "TheDevices" : "ThePathAsWritten");
}

class LockOfAProcessThatRuns : public PortInUse, public testing::WithParamInterface<LockName> {};

TEST_P(LockOfAProcessThatRuns, EndsTheStartNamingIt) {
  const fs::path link = dir_ / "radio";
  fs::create_symlink(line_.slavePath(), link);
  const std::string file =
      GetParam() == LockName::TheDevices ? lockFile_ : harness::LockFileOf(link);
  harness::Process holder({.argv = {"sleep", "60"}});
  ASSERT_TRUE(harness::WaitUntilRunning(holder.pid(), "sleep"));
  placeLock(file, LockText(holder.pid()));

  auto program = start(Com2::Named(link.string()));
  expectRefused(*program, link, "process " + std::to_string(holder.pid()) + ", sleep",
                "end the program that has the port");
  EXPECT_EQ(FileText(file), LockText(holder.pid())) << "another's lock was touched";
}

INSTANTIATE_TEST_SUITE_P(Names, LockOfAProcessThatRuns,
                         testing::Values(LockName::TheDevices, LockName::ThePathAsWritten),
                         testing::PrintToStringParamName());

TEST_F(PortInUse, AStaleLockIsTakenOver) {
  placeLock(lockFile_, LockText(harness::EndedProcessId()));
  auto program = start(line_);
  ASSERT_TRUE(program->started());
  EXPECT_EQ(FileText(lockFile_), LockText(program->pid()));
  EXPECT_EQ(program->quit(), 0);
  EXPECT_FALSE(fs::exists(lockFile_));
}

TEST_F(PortInUse, AFlockHeldAtStartEndsItNamingTheHolder) {
  harness::Process holder({.argv = {"flock", line_.slavePath(), "sleep", "60"}});
  // Its number among the kernel's locks, a word of its own.
  std::string number = " ";
  number.append(std::to_string(holder.pid())).append(" ");
  ASSERT_TRUE(harness::WaitUntil([&] {
    return FileText("/proc/locks").find(number) != std::string::npos;
  })) << "flock took no lock";
  auto program = start(line_);
  expectRefused(*program, line_.slavePath(), "process " + std::to_string(holder.pid()) + ", flock",
                "end the program that has the port");
  EXPECT_FALSE(fs::exists(lockFile_));
}

// rigctld takes no lock and no flock: it only holds the port open. Here the
// port is the terminal device of the rig daemon's own terminal, the one
// terminal that is no pseudo-terminal a test can open.
TEST_F(PortInUse, AProgramHoldingTheDeviceOpenWithoutALockIsSeen) {
  const std::string tty = testing_support::TestDevices().tty;
  testing_support::TmuxSession rigctld("exec rigctld -m 1006 -r " + tty + " -t " +
                                       std::to_string(harness::FreePort()));
  const pid_t daemon = rigctld.panePid();
  ASSERT_TRUE(harness::WaitUntil([&] {
    return FileText("/proc/" + std::to_string(daemon) + "/comm") == "rigctld\n" &&
           harness::HoldsOpen(daemon, tty);
  })) << "rigctld does not hold "
      << tty << "\n"
      << joinRows(rigctld.screen());

  auto program = start(Com2::Named(tty));
  // The terminal device is held by other programs of this machine too (any
  // that opened its controlling terminal by that name), and one of them may
  // be found before rigctld: the process named must be one that holds it.
  EXPECT_EQ(program->waitExit(), 255) << joinRows(program->tmux().screen());
  const std::string said = "ft757: Device unavailable (COM2 is " + tty + ", in use by process ";
  ASSERT_TRUE(ShowsText(program->tmux(), said)) << joinRows(program->tmux().screen());
  const std::string text = testing_support::ScreenText(program->tmux());
  const pid_t named = std::atoi(text.c_str() + text.find(said) + said.size());
  EXPECT_TRUE(named == daemon || HoldsDevice(named, tty))
      << "process " << named << " does not hold " << tty << "\n"
      << text;
  EXPECT_TRUE(ShowsText(program->tmux(), "ft757: end the program that has the port"))
      << joinRows(program->tmux().screen());
  EXPECT_TRUE(line_.readAll().empty()) << "the radio was sent something";
  EXPECT_FALSE(fs::exists(harness::LockFileOf(tty)));
}

// How a session ends, and with what exit code.
struct Ending {
  const char* name;
  int signal;  // sent from outside (SIGSEGV as a crash); 0 for the exit, -1 for a failure at start
  int code;
};
void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class LockAtTheEnd : public PortInUse, public testing::WithParamInterface<Ending> {};

TEST_P(LockAtTheEnd, IsGone) {
  const Ending& e = GetParam();
  LockWatch watch(lockFile_);
  std::unique_ptr<ProgramInTmux> program;
  if (e.signal < 0) {
    // A port the user may not open: the lock is taken, the first command fails.
    ASSERT_EQ(::chmod(line_.slavePath().c_str(), 0), 0);
    program = start(line_, true);
  } else {
    program = start(line_);
    ASSERT_TRUE(program->started());
    EXPECT_EQ(FileText(lockFile_), LockText(program->pid()));
    if (e.signal == 0) {
      program->tmux().sendKeys({"C-q"});
    } else {
      ASSERT_EQ(::kill(program->pid(), e.signal), 0);
    }
  }
  EXPECT_EQ(program->waitExit(), e.code) << joinRows(program->tmux().screen());
  EXPECT_FALSE(fs::exists(lockFile_));
  EXPECT_EQ(watch.seen(), "made removed");
}

INSTANTIATE_TEST_SUITE_P(Ends, LockAtTheEnd,
                         testing::Values(Ending{"Exit", 0, 0}, Ending{"Hangup", SIGHUP, 129},
                                         Ending{"Term", SIGTERM, 143}, Ending{"Int", SIGINT, 130},
                                         Ending{"Quit", SIGQUIT, 131}, Ending{"Usr1", SIGUSR1, 138},
                                         Ending{"Crash", SIGSEGV, 139},
                                         Ending{"FailureAtStart", -1, 255}),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

// The lock directory of the tests' own, closed to users for the scope: as
// Debian's systemd once left /run/lock.
class ClosedLockDirectory {
 public:
  ClosedLockDirectory()
      : mounted_(::mount("ft757-closed-locks", harness::kLockDirectory, "tmpfs",
                         MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0755") == 0) {}
  ~ClosedLockDirectory() {
    if (mounted_) ::umount2(harness::kLockDirectory, MNT_DETACH);
  }
  ClosedLockDirectory(const ClosedLockDirectory&) = delete;
  ClosedLockDirectory& operator=(const ClosedLockDirectory&) = delete;
  bool mounted() const { return mounted_; }

 private:
  bool mounted_;
};

TEST_F(PortInUse, ALockDirectoryThatCannotBeWrittenLeavesTheSessionUnlockedAndSaysSo) {
  if (!harness::OwnLockDirectory()) GTEST_SKIP() << "only root's lock directory is the test's own";
  ClosedLockDirectory closed;
  ASSERT_TRUE(closed.mounted());
  ASSERT_EQ(::chmod(line_.slavePath().c_str(), 0666), 0);
  auto program = start(line_, true);
  ASSERT_TRUE(program->started());
  EXPECT_EQ(program->quit(), 0);
  const std::string note = "ft757: " + line_.slavePath() +
                           " was not locked against other programs: /run/lock cannot be written "
                           "(Permission denied)";
  EXPECT_TRUE(ShowsText(program->tmux(), note)) << joinRows(program->tmux().screen());
  const std::string text = testing_support::ScreenText(program->tmux());
  EXPECT_EQ(text.find(note), text.rfind(note)) << "said more than once";
}

// The pane's title: what an OSC 0 or 2 escape would change.
std::string PaneTitle(testing_support::TmuxSession& tmux) {
  const auto lines = tmux.command({"display-message", "-p", "-t", "0", "#{pane_title}"});
  return lines.empty() ? "" : lines[0];
}

TEST_F(PortInUse, NamesFromTheEnvironmentAndTheDeviceMapReachTheTerminalWithoutTheirEscapes) {
  // A title, a clipboard and a colour, in COM2 and in a line of the device map.
  const std::string escapes = "\x1b]0;owned\x07\x1b]52;c;b3du\x07\x1b[31m";
  const std::string shown = "?]0;owned??]52;c;b3du??[31m";
  {
    const std::string com2 = (dir_ / "tty").string() + escapes;
    auto program = start(Com2::Named(com2));
    const std::string before = PaneTitle(program->tmux());
    EXPECT_EQ(program->waitExit(), 255);
    EXPECT_TRUE(ShowsText(program->tmux(), "ft757: Device unavailable (COM2 is " +
                                               (dir_ / "tty").string() + shown + ")"))
        << joinRows(program->tmux().screen());
    EXPECT_EQ(PaneTitle(program->tmux()), before);
  }
  const fs::path config = dir_ / "config";
  fs::create_directories(config / "ft757");
  std::ofstream(config / "ft757/devices") << "COM2=" << line_.slavePath() << "\n"
                                          << escapes << "=/dev/ttyUSB0\n";
  // COM2 empty, as unset: the device map names the line.
  ProgramInTmux program(Com2::Named(""),
                        {.env = {{"XDG_CONFIG_HOME", config.string()}}, .cwd = dir_.path()});
  const std::string before = PaneTitle(program.tmux());
  EXPECT_EQ(program.waitExit(), 2);
  EXPECT_TRUE(ShowsText(program.tmux(), "ft757: " + (config / "ft757/devices").string() +
                                            ":2: unknown name \"" + shown + "\""))
      << joinRows(program.tmux().screen());
  EXPECT_EQ(PaneTitle(program.tmux()), before);
  EXPECT_TRUE(line_.readAll().empty()) << "the radio was sent something";
}

}  // namespace
