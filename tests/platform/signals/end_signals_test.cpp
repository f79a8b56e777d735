// SPDX-License-Identifier: GPL-3.0-or-later
// The note of a signal that ends the program: taken once, whatever follows,
// and by no one once the end has begun another way; the wait's descriptor
// that shows it; every signal that ends a process by default, noted and then
// died of, what the session holds given up first; a signal the parent ignored
// left ignored; SIGALRM from outside apart from the program's own alarm;
// SIGXFSZ ignored; and the give-up when the flow never ends.
// Each case runs in a process of its own, as the note is the process's.
#include "platform/signals/end_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "harness/temp_dir.h"
#include "platform/failures/failure.h"
#include "platform/signals/session_holds.h"

namespace {

namespace end_signals = platform::end_signals;

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return fd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// The signal a take throws, 0 when it throws nothing.
int Taken() {
  try {
    end_signals::takeIfNoted();
  } catch (const platform::SignalEnd& end) {
    return end.signal;
  }
  return 0;
}

// In the child: a failed check ends it with its line number.
#define CHILD_CHECK(condition) \
  if (!(condition)) std::_Exit(__LINE__ % 250 + 1)

TEST(EndSignalsDeathTest, TheFirstSignalIsNotedAndTakenOnceWhateverFollows) {
  EXPECT_EXIT(
      {
        end_signals::catchEndSignals(nullptr);
        CHILD_CHECK(end_signals::noted() == 0);
        CHILD_CHECK(Taken() == 0);
        const int notice = end_signals::noticeFd();
        CHILD_CHECK(notice >= 0 && !Readable(notice));
        ::raise(SIGTERM);
        // Still alive: only noted, and every wait sees it until it is taken.
        CHILD_CHECK(end_signals::noted() == SIGTERM);
        CHILD_CHECK(end_signals::noticeFd() == notice && Readable(notice));
        ::raise(SIGHUP);
        ::raise(SIGINT);
        CHILD_CHECK(end_signals::noted() == SIGTERM);
        CHILD_CHECK(Taken() == SIGTERM);
        // Taken: no wait ends for it again, and no later signal is a new one.
        CHILD_CHECK(end_signals::noticeFd() == -1);
        CHILD_CHECK(Taken() == 0);
        ::raise(SIGHUP);
        CHILD_CHECK(Taken() == 0);
        CHILD_CHECK(end_signals::noted() == SIGTERM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// The end begun another way (the terminal gone): a signal noted then is
// taken by no one, and only says what the process dies of.
TEST(EndSignalsDeathTest, AfterAnEndBegunAnotherWayASignalOnlySaysWhatToDieOf) {
  EXPECT_EXIT(
      {
        end_signals::catchEndSignals(nullptr);
        end_signals::beginEnd();
        ::raise(SIGHUP);
        CHILD_CHECK(end_signals::noted() == SIGHUP);
        CHILD_CHECK(Taken() == 0);
        end_signals::dieOf(end_signals::noted());
      },
      testing::KilledBySignal(SIGHUP), "");
}

// Every signal whose default action ends the process and that can be
// caught, but those of a crash and the two the program ignores (SIGPIPE,
// SIGXFSZ): noted, the process alive, and then died of, without a core file.
struct EndSignal {
  const char* name;
  int number;
};

const EndSignal kEndSignals[] = {
    {"SIGHUP", SIGHUP},     {"SIGINT", SIGINT},           {"SIGTERM", SIGTERM},
    {"SIGQUIT", SIGQUIT},   {"SIGUSR1", SIGUSR1},         {"SIGUSR2", SIGUSR2},
    {"SIGALRM", SIGALRM},   {"SIGVTALRM", SIGVTALRM},     {"SIGPROF", SIGPROF},
    {"SIGXCPU", SIGXCPU},   {"SIGPWR", SIGPWR},           {"SIGSYS", SIGSYS},
    {"SIGIO", SIGIO},       {"SIGTRAP", SIGTRAP},         {"SIGSTKFLT", SIGSTKFLT},
    {"SIGRTMIN", SIGRTMIN}, {"SIGRTMIN+1", SIGRTMIN + 1}, {"SIGRTMAX-1", SIGRTMAX - 1},
    {"SIGRTMAX", SIGRTMAX},
};

void NotedThenDiedOf(int signal) {
  const rlimit noCore = {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  end_signals::catchEndSignals(nullptr);
  CHILD_CHECK(end_signals::endsTheProgram(signal));
  ::raise(signal);
  CHILD_CHECK(end_signals::noted() == signal);
  end_signals::dieOf(end_signals::noted());
}

// Whether this system can send the signal at all: qemu's user mode keeps the
// highest real-time signals for itself, which no real system does.
bool SystemSends(int signal) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

TEST(EndSignalsDeathTest, EverySignalThatEndsAProcessIsNotedAndThenDiedOf) {
  for (const EndSignal& signal : kEndSignals) {
    if (!SystemSends(signal.number)) {
      // Only the top of the real-time signals may be missing, and only under an emulator.
      EXPECT_GT(signal.number, SIGRTMIN + 1) << signal.name << " cannot be sent here";
      std::cout << signal.name << " cannot be sent on this system: left out\n";
      continue;
    }
    EXPECT_EXIT(NotedThenDiedOf(signal.number), testing::KilledBySignal(signal.number), "")
        << signal.name;
  }
}

// Those whose default is no end, or that a crash sends, are no note.
TEST(EndSignalsDeathTest, OtherSignalsAreNoNote) {
  EXPECT_EXIT(
      {
        end_signals::catchEndSignals(nullptr);
        for (int other : {SIGCHLD, SIGWINCH, SIGURG, SIGCONT}) {
          ::raise(other);
          CHILD_CHECK(end_signals::noted() == 0);
        }
        for (int other : {SIGCHLD, SIGWINCH, SIGURG, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE,
                          SIGXFSZ, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGKILL, SIGSTOP})
          CHILD_CHECK(!end_signals::endsTheProgram(other));
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// What the session holds is given up before the death, the last held first,
// each once; one its owner gave up itself is left alone.
void ReleaseFirst() {
  const ssize_t ignored = ::write(STDERR_FILENO, "first;", 6);
  (void)ignored;
}
void ReleaseSecond() {
  const ssize_t ignored = ::write(STDERR_FILENO, "second;", 7);
  (void)ignored;
}
void ReleaseGivenUp() {
  const ssize_t ignored = ::write(STDERR_FILENO, "given up;", 9);
  (void)ignored;
}

TEST(EndSignalsDeathTest, WhatTheSessionHoldsIsGivenUpBeforeTheDeath) {
  EXPECT_EXIT(
      {
        platform::session_holds::hold(ReleaseFirst);
        platform::session_holds::hold(ReleaseGivenUp);
        platform::session_holds::hold(ReleaseSecond);
        platform::session_holds::forget(ReleaseGivenUp);
        end_signals::catchEndSignals(nullptr);
        ::raise(SIGUSR2);
        end_signals::dieOf(end_signals::noted());
      },
      testing::KilledBySignal(SIGUSR2), "^second;first;$");
}

void ReleaseTwice() {
  platform::session_holds::hold(ReleaseFirst);
  platform::session_holds::releaseAll();
  platform::session_holds::releaseAll();
  std::_Exit(0);
}

TEST(EndSignalsDeathTest, WhatTheSessionHoldsIsGivenUpOnce) {
  EXPECT_EXIT(ReleaseTwice(), testing::ExitedWithCode(0), "^first;$");
}

// A SIGALRM from outside is an end signal like the others; once one has
// been noted, another from outside is no give-up: only the program's own
// alarm is.
TEST(EndSignalsDeathTest, ASigalrmFromOutsideIsNoGiveUp) {
  EXPECT_EXIT(
      {
        end_signals::catchEndSignals(ReleaseFirst);
        ::kill(::getpid(), SIGALRM);
        CHILD_CHECK(end_signals::noted() == SIGALRM);
        ::kill(::getpid(), SIGALRM);
        ::raise(SIGALRM);
        CHILD_CHECK(end_signals::noted() == SIGALRM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

// A write past the file-size limit fails instead of killing the process.
void WritePastTheLimit(const std::string& file) {
  end_signals::catchEndSignals(nullptr);
  const rlimit limit = {3, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  CHILD_CHECK(fd >= 0);
  CHILD_CHECK(::write(fd, "14.25\r\n", 7) == 3);
  CHILD_CHECK(::write(fd, "5\r\n", 3) < 0 && errno == EFBIG);
  std::_Exit(0);
}

TEST(EndSignalsDeathTest, AWritePastTheFileSizeLimitFails) {
  harness::TempDir dir("end-signals");
  EXPECT_EXIT(WritePastTheLimit((dir / "QSY.DAT").string()), testing::ExitedWithCode(0), "");
}

TEST(EndSignalsDeathTest, ASignalTheParentIgnoredStaysIgnored) {
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);
        end_signals::catchEndSignals(nullptr);
        ::raise(SIGHUP);
        CHILD_CHECK(end_signals::noted() == 0);
        ::raise(SIGTERM);
        CHILD_CHECK(end_signals::noted() == SIGTERM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(EndSignalsDeathTest, ReleasedTheSignalsEndTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        end_signals::catchEndSignals(nullptr);
        end_signals::release();
        ::raise(SIGTERM);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}

// A flow that never takes the note, and a last resort that is itself held
// up: the last resort runs after the give-up time, and the process still dies
// of the signal a little later. Forked by hand, so that a process that never
// ends is found out (and killed) rather than waited for.
void HeldUpLastResort() {
  const char said = 'R';
  const ssize_t ignored = ::write(3, &said, 1);
  (void)ignored;
  for (;;) ::pause();
}

TEST(EndSignals, AFlowThatNeverEndsIsGivenUpAndDiesOfTheSignal) {
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(told[1], 3);
    end_signals::catchEndSignals(HeldUpLastResort);
    ::raise(SIGINT);
    for (;;) ::pause();
  }
  ::close(told[1]);
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "still running 30 s after the signal";
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    // Not before the give-up time.
    EXPECT_GE(std::chrono::steady_clock::now() - started,
              std::chrono::seconds(end_signals::kGiveUpSeconds));
  }
  char said = 0;
  EXPECT_EQ(::read(told[0], &said, 1), 1);
  EXPECT_EQ(said, 'R') << "the last resort never ran";
  ::close(told[0]);
}

}  // namespace
