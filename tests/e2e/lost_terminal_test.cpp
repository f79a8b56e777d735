// SPDX-License-Identifier: GPL-3.0-or-later
// The program without a terminal: refused at once when standard input or
// output is none, and ended as on a hang-up when its terminal goes away under
// it (here a pty that is not its controlling terminal, so no SIGHUP comes),
// its dial lock toggle sent as on any end from outside; and ended by a signal
// all the same when its terminal stops taking its output, on its main window
// and in the band scan: the toggle first, since the line does not wait for
// the terminal, then the terminal's modes given back within the restore's
// own limit, well before the give-up. Every way, the port's lock goes with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness/lock_directory.h"
#include "harness/process_tree.h"
#include "harness/pty.h"
#include "harness/pty_line.h"
#include "harness/wait_until.h"

extern char** environ;

namespace {

using harness::PtyLine;
using Clock = std::chrono::steady_clock;

// A terminal of our own for the program: the master end stays here.
class TestPty {
 public:
  TestPty() { pty_.setSize(25, 80); }
  int slave() const { return pty_.slave(); }
  const std::string& slavePath() const { return pty_.slavePath(); }
  void closeSlave() { pty_.closeSlave(); }
  void closeMaster() { pty_.closeMaster(); }

  // Typed at the terminal, as its keyboard would.
  void type(const std::string& bytes) {
    const ssize_t put = ::write(pty_.master(), bytes.data(), bytes.size());
    (void)put;
  }

  // Fills what the terminal holds of the program's output, as a terminal
  // that has stopped reading it would let it fill: the next write of the
  // program's waits until the master is read again. As the line's fill,
  // it is full once not one byte more has gone in for a while.
  void fillOutput() {
    const int writer = open(slavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) throw std::runtime_error("cannot open the pty's slave to fill it");
    const std::string junk(4096, 'x');
    for (;;) {
      while (::write(writer, junk.data(), junk.size()) > 0) {
      }
      while (::write(writer, junk.data(), 1) > 0) {
      }
      pollfd p{writer, POLLOUT, 0};
      poll(&p, 1, 100);
      if (::write(writer, junk.data(), 1) <= 0) break;
    }
    close(writer);
  }

  // What the program wrote, until `until` has come or nothing more comes for `quiet`.
  std::string read(const std::string& until, std::chrono::milliseconds quiet) {
    std::string got;
    for (;;) {
      pollfd p{pty_.master(), POLLIN, 0};
      if (poll(&p, 1, int(quiet.count())) <= 0) return got;
      char buf[4096];
      ssize_t n = ::read(pty_.master(), buf, sizeof buf);
      if (n <= 0) return got;
      got.append(buf, size_t(n));
      if (!until.empty() && got.find(until) != std::string::npos) return got;
    }
  }

 private:
  harness::Pty pty_;
};

// The program with standard input, output and error on the given descriptors,
// in a session of its own (so that no terminal of ours is its controlling one).
pid_t startProgram(int in, int out, int err, const std::string& com2,
                   const std::string& term = "xterm-256color") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<std::string> env = {"COM2=" + com2, "TERM=" + term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v = *e;
    if (v.rfind("COM2=", 0) != 0 && v.rfind("TERM=", 0) != 0 && v.rfind("LANG=", 0) != 0 &&
        v.rfind("LC_ALL=", 0) != 0)
      env.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string path = FT757_BINARY;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) throw std::runtime_error("cannot start ft757");
  return pid;
}

// The exit status once the program has ended by itself (-n when signal n
// ended it); nullopt (and the program killed) when it is still running after
// `timeout`.
std::optional<int> waitExit(pid_t pid, std::chrono::seconds timeout = std::chrono::seconds(10)) {
  auto until = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (Clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string readAll(int fd) {
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, size_t(n));
  return got;
}

struct Streams {
  const char* name;
  bool inputIsTerminal;
  bool outputIsTerminal;
};

void PrintTo(const Streams& s, std::ostream* os) {
  *os << s.name;
}

class WithoutATerminal : public testing::TestWithParam<Streams> {};

TEST_P(WithoutATerminal, RefusesToStartWithOneLineAndStatusOne) {
  const Streams& s = GetParam();
  PtyLine line;
  TestPty pty;
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  int outPipe[2], errPipe[2];
  ASSERT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
  pid_t pid =
      startProgram(s.inputIsTerminal ? pty.slave() : devNull,
                   s.outputIsTerminal ? pty.slave() : outPipe[1], errPipe[1], line.slavePath());
  close(outPipe[1]);
  close(errPipe[1]);
  close(devNull);
  EXPECT_EQ(waitExit(pid), 1);
  EXPECT_EQ(readAll(errPipe[0]), "ft757: standard input and output must be a terminal\n");
  EXPECT_EQ(readAll(outPipe[0]), "");
  close(outPipe[0]);
  close(errPipe[0]);
  // Nothing was drawn on the terminal, and nothing went to the radio.
  pty.closeSlave();
  EXPECT_EQ(pty.read("", std::chrono::milliseconds(100)), "");
  EXPECT_TRUE(line.readAll().empty());
}

INSTANTIATE_TEST_SUITE_P(Streams, WithoutATerminal,
                         testing::Values(Streams{"InputFromDevNull", false, true},
                                         Streams{"OutputToAPipe", true, false},
                                         Streams{"Neither", false, false}),
                         [](const testing::TestParamInfo<Streams>& info) {
                           return std::string(info.param.name);
                         });

// Away from the console the program reads the terminal itself; on the
// console (TERM=linux) curses reads it.
class TerminalGoneAway : public testing::TestWithParam<const char*> {};

TEST_P(TerminalGoneAway, EndsAsOnAHangUp) {
  PtyLine line;
  TestPty pty;
  pid_t pid = startProgram(pty.slave(), pty.slave(), pty.slave(), line.slavePath(), GetParam());
  pty.closeSlave();
  // Running: the start-up blocks went out and the main window is drawn.
  ASSERT_EQ(line.read(12).size(), 12u)
      << "the terminal showed: " << pty.read("", std::chrono::milliseconds(200));
  std::string drawn = pty.read("Frequency is", std::chrono::seconds(10));
  EXPECT_NE(drawn.find("Frequency is"), std::string::npos);
  const std::string lock = harness::LockFileOf(line.slavePath());
  EXPECT_EQ(FileText(lock), harness::LockText(pid));

  pty.closeMaster();
  EXPECT_EQ(waitExit(pid), 129) << "still running (or killed) after its terminal went away";
  // Ended as on a hang-up, and so as the exit ends it: the dial lock toggle once more.
  EXPECT_EQ(line.read(6), (std::vector<std::uint8_t>{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_TRUE(line.readAll().empty());
  EXPECT_FALSE(std::filesystem::exists(lock)) << "the port's lock was left";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalGoneAway, testing::Values("xterm-256color", "linux"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 5);
                         });

using Bytes = std::vector<std::uint8_t>;
const Bytes kDialLockToggle = {0x00, 0x50, 0x42, 0x01, 0x04, 0x0D};

// The terminal's modes as the shell left them, to be compared after the end.
std::string Modes(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return "none";
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

// Whether the process waits in a write to its standard output. A program run
// by qemu's user mode is qemu to the kernel, which shows the call qemu makes
// for it, numbered as the machine's own calls are: there only the descriptor
// tells.
bool WritingItsTerminal(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd;
  in >> number >> fd;
  std::error_code error;
  const bool emulated =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error)
          .filename()
          .string()
          .rfind("qemu-", 0) == 0;
  return (number == SYS_write || (emulated && number >= 0)) && fd == "0x1" &&
         harness::ProcessState(pid) == 'S';
}

// How many times `block` stands in `bytes`.
std::size_t Count(const Bytes& bytes, const Bytes& block) {
  std::size_t n = 0;
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), block.begin(), block.end())) != bytes.end(); ++at)
    ++n;
  return n;
}

// A terminal that takes no more of the program's output (its reader has
// stopped, the terminal's own buffer full), and a signal: the program sends
// the dial lock toggle, gives the terminal its modes back and dies of the
// signal within the restore's limit, though nothing more gets onto the
// screen; long before the give-up (10 s).
constexpr auto kWellBeforeTheGiveUp = std::chrono::seconds(6);

class StalledTerminal : public testing::Test {
 protected:
  void SetUp() override {
    modesBefore_ = Modes(pty_.slave());
    pid_ = startProgram(pty_.slave(), pty_.slave(), pty_.slave(), line_.slavePath());
    ASSERT_EQ(line_.read(12).size(), 12u)
        << "the terminal showed: " << pty_.read("", std::chrono::milliseconds(200));
    ASSERT_TRUE(shows("Frequency is"));
    ASSERT_EQ(FileText(lock_), harness::LockText(pid_));
  }
  bool shows(const std::string& text) {
    return pty_.read(text, std::chrono::seconds(10)).find(text) != std::string::npos;
  }
  // Until its write to the terminal waits, the line read meanwhile; what
  // the line brings afterwards is the program's end.
  void stallTheTerminal() {
    pty_.fillOutput();
    ASSERT_TRUE(harness::WaitUntil([&] {
      line_.drain();
      return WritingItsTerminal(pid_);
    })) << "the program never waited on its terminal";
    line_.drain();
  }
  void expectTheEndBy(int signal) {
    const auto signalled = Clock::now();
    EXPECT_EQ(waitExit(pid_, std::chrono::seconds(25)), -signal) << "still running";
    EXPECT_LT(Clock::now() - signalled, kWellBeforeTheGiveUp);
    const Bytes after = line_.readAll();
    EXPECT_EQ(Count(after, kDialLockToggle), 1u);
    ASSERT_GE(after.size(), kDialLockToggle.size());
    EXPECT_EQ(Bytes(after.end() - 6, after.end()), kDialLockToggle) << "the toggle came not last";
    EXPECT_EQ(Modes(pty_.slave()), modesBefore_) << "the terminal's modes were not given back";
    EXPECT_FALSE(std::filesystem::exists(lock_)) << "the port's lock was left";
  }

  PtyLine line_;
  TestPty pty_;
  std::string lock_ = harness::LockFileOf(line_.slavePath());
  std::string modesBefore_;
  pid_t pid_ = -1;
};

TEST_F(StalledTerminal, OnTheMainWindowASignalSendsTheToggleAndEndsTheProgram) {
  pty_.fillOutput();
  pty_.type("\t");  // the focus moves on: the program draws again, and its write waits
  ASSERT_TRUE(harness::WaitUntil([&] { return WritingItsTerminal(pid_); }));
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  expectTheEndBy(SIGTERM);
}

// The sweep draws as it goes: once the terminal takes no more, it waits in
// the middle of a frame, and the hang-up still finds the line free.
TEST_F(StalledTerminal, InTheBandScanAHangUpSendsTheToggleAndEndsTheProgram) {
  pty_.type("\x1b[<0;56;19M\x1b[<0;56;19m");  // a click on "Band Scan Window"
  for (const auto& [question, answer] :
       {std::pair{"LOWER", "7\r"}, std::pair{"UPPER", "7.3\r"}, std::pair{"STEP", ".1\r"}}) {
    ASSERT_TRUE(shows(question));
    pty_.type(answer);
  }
  ASSERT_TRUE(shows("Scanning"));
  ASSERT_NO_FATAL_FAILURE(stallTheTerminal());
  ASSERT_EQ(kill(pid_, SIGHUP), 0);
  expectTheEndBy(SIGHUP);
}

}  // namespace
