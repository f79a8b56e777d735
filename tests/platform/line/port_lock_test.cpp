// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port's lock file and the look for other holders: the lock's
// name and form as the other UUCP programs keep it; a lock of a process that
// runs means the port is in use, a stale one is removed and the lock taken
// afresh, a link or a lock naming no process is never taken or written
// through; where no lock can be had the port goes on without one, with a
// note; and the holder that takes no lock: a process holding a terminal
// open (but not a pseudo-terminal's far end). A flock is the commands' to
// meet (serial_port_test.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "harness/lock_directory.h"
#include "harness/process.h"
#include "harness/process_tree.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "platform/line/port_claim.h"
#include "platform/line/port_holders.h"
#include "platform/line/port_lock.h"
#include "support/in_child.h"
#include "support/test_devices.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using harness::LockText;
using testing_support::InChild;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Who the lock or the claim found holding the port; nothing when it was taken.
template <typename Take>
std::optional<std::string> HolderSeenBy(Take take) {
  try {
    take();
    return std::nullopt;
  } catch (const PortInUse& inUse) {
    return inUse.holder();
  }
}

TEST(LockFileName, IsTheDevicesPathUnderDevWithEverySlashMadeAnUnderscore) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/dev/ttyUSB0", "LCK..ttyUSB0"},
      {"/dev/ttyS1", "LCK..ttyS1"},
      {"/dev/pts/3", "LCK..pts_3"},
      {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
       "LCK..serial_by-id_usb-FTDI_FT232R-if00-port0"},
      // Outside /dev, the whole path: as ser2net names the lock of a path it is given.
      {"/var/tmp/radio/ptyA", "LCK.._var_tmp_radio_ptyA"},
      {"/devices/tty0", "LCK.._devices_tty0"},
  };
  for (const auto& c : cases) EXPECT_EQ(lockFileName(c.path), c.name) << c.path;
}

// A port of the test's own, and its lock file's path.
class PortLockTest : public testing::Test {
 protected:
  ~PortLockTest() override { ::unlink(lockFile_.c_str()); }

  void placeLock(const std::string& text) { std::ofstream(lockFile_, std::ios::binary) << text; }

  harness::PtyLine line_;
  std::string lockFile_ = harness::LockFile(lockFileName(line_.slavePath()));
};

TEST_F(PortLockTest, HoldsTheProcessIdAsTenCharactersAndALineFeedForItsLife) {
  const mode_t umask = ::umask(077);
  {
    PortLock lock(line_.slavePath());
    EXPECT_EQ(lock.file(), lockFile_);
    EXPECT_EQ(FileText(lockFile_), LockText(::getpid()));
    struct stat st {};
    ASSERT_EQ(::lstat(lockFile_.c_str(), &st), 0);
    // Every user may read who holds it, whatever the umask.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_TRUE(S_ISREG(st.st_mode));
  }
  ::umask(umask);
  EXPECT_FALSE(fs::exists(lockFile_));
}

TEST_F(PortLockTest, ALockOfAProcessThatRunsMeansTheDeviceIsInUse) {
  harness::Process holder({.argv = {"sleep", "60"}});
  ASSERT_TRUE(harness::WaitUntilRunning(holder.pid(), "sleep"));
  // As a lock comes: its number with or without the blanks before it.
  for (const std::string& text : {LockText(holder.pid()), std::to_string(holder.pid()) + "\n"}) {
    placeLock(text);
    EXPECT_EQ(HolderSeenBy([&] { PortLock lock(line_.slavePath()); }),
              "process " + std::to_string(holder.pid()) + ", sleep");
    EXPECT_EQ(FileText(lockFile_), text) << "another's lock was touched";
  }
}

TEST_F(PortLockTest, AStaleLockIsRemovedAndTakenAfreshNeverWrittenInto) {
  // A process that has ended, and one its parent has not yet reaped.
  const pid_t zombie = ::fork();
  if (zombie == 0) ::_exit(0);
  ASSERT_TRUE(harness::WaitUntil([&] { return harness::ProcessState(zombie) == 'Z'; }))
      << "the child did not end";
  for (const pid_t gone : {harness::EndedProcessId(), zombie}) {
    placeLock(LockText(gone));
    const int stale = ::open(lockFile_.c_str(), O_RDONLY);
    ASSERT_GE(stale, 0);
    {
      PortLock lock(line_.slavePath());
      EXPECT_EQ(FileText(lockFile_), LockText(::getpid()));
      // The stale file is gone from the directory, its own text as it was.
      struct stat st {};
      ASSERT_EQ(::fstat(stale, &st), 0);
      EXPECT_EQ(st.st_nlink, 0u) << gone;
      char text[16] = {};
      EXPECT_EQ(::pread(stale, text, sizeof text - 1, 0), 11);
      EXPECT_EQ(std::string(text), LockText(gone));
    }
    ::close(stale);
    EXPECT_FALSE(fs::exists(lockFile_));
  }
  ::waitpid(zombie, nullptr, 0);
}

TEST_F(PortLockTest, ALockThatNamesNoProcessMeansInUseAndIsLeftAlone) {
  // Empty (its taker may be about to write its number), garbage, no number a
  // process can have, another format.
  for (const std::string& text : {std::string(), std::string("garbage\n"),
                                  std::string("         0\n"), std::string("        -5\n"),
                                  std::string("99999999999\n"), std::string("\x39\x30\0\0", 4)}) {
    placeLock(text);
    EXPECT_EQ(HolderSeenBy([&] { PortLock lock(line_.slavePath()); }),
              "the lock file " + lockFile_);
    EXPECT_EQ(FileText(lockFile_), text);
  }
}

TEST_F(PortLockTest, ALinkInPlaceOfTheLockIsNeitherFollowedNorTaken) {
  harness::TempDir dir("port-lock");
  const fs::path target = dir / "target";
  // Pointing nowhere, or at a stale lock that would otherwise be removed.
  const std::string stale = LockText(harness::EndedProcessId());
  for (const bool targetExists : {false, true}) {
    if (targetExists) std::ofstream(target) << stale;
    fs::create_symlink(target, lockFile_);
    EXPECT_EQ(HolderSeenBy([&] { PortLock lock(line_.slavePath()); }),
              "the lock file " + lockFile_);
    EXPECT_TRUE(fs::is_symlink(lockFile_));
    EXPECT_EQ(fs::exists(target), targetExists);
    if (targetExists) {
      EXPECT_EQ(FileText(target), stale);
    }
    fs::remove(lockFile_);
  }
}

TEST_F(PortLockTest, ALockOfThisProcessIsLeftToItsTaker) {
  PortLock first(line_.slavePath());
  {
    PortLock second(line_.slavePath());
    EXPECT_EQ(second.file(), "");
  }
  EXPECT_EQ(FileText(lockFile_), LockText(::getpid()));
}

TEST_F(PortLockTest, ASignalsEndRemovesTheLocksOfItsOwnProcessOnly) {
  harness::PtyLine other;
  const std::string otherFile = harness::LockFile(lockFileName(other.slavePath()));
  {
    PortLock lock(line_.slavePath());
    PortLock otherLock(other.slavePath());
    // A forked child's end leaves its parent's locks.
    EXPECT_EQ(InChild([] {
                releasePortLocks();
                return "";
              }),
              "");
    EXPECT_TRUE(fs::exists(lockFile_));
    releasePortLocks();
    EXPECT_FALSE(fs::exists(lockFile_));
    EXPECT_FALSE(fs::exists(otherFile));
    // Taken by another since: the lock's own end leaves it.
    placeLock(LockText(::getppid()));
  }
  EXPECT_EQ(FileText(lockFile_), LockText(::getppid()));
}

TEST_F(PortLockTest, ADirectoryThatCannotBeWrittenMeansNoLockAndANoteForTheEnd) {
  if (!harness::OwnLockDirectory()) GTEST_SKIP() << "only root's lock directory is the test's own";
  EXPECT_EQ(InChild([&] {
              // Mounted over the tests' own, in a namespace of the child's own.
              if (::unshare(CLONE_NEWNS) != 0 || ::mount("ft757-locks", harness::kLockDirectory,
                                                         "tmpfs", MS_RDONLY, "mode=1777") != 0)
                return std::string("no read-only lock directory");
              PortLock lock(line_.slavePath());
              return lock.file() + "|" + portLockNote();
            }),
            "|ft757: " + line_.slavePath() +
                " was not locked against other programs: /run/lock cannot be written (Read-only "
                "file system)");
  EXPECT_EQ(portLockNote(), "") << "the note is the child's";
}

TEST_F(PortLockTest, AStaleLockThatCannotBeRemovedMeansNoLockAndANoteForTheEnd) {
  if (!harness::OwnLockDirectory()) GTEST_SKIP() << "another user's lock can be made only by root";
  // Another user's, in the sticky directory: only its owner may remove it.
  const pid_t gone = harness::EndedProcessId();
  placeLock(LockText(gone));
  ASSERT_EQ(::chown(lockFile_.c_str(), 65534, 65534), 0);
  EXPECT_EQ(InChild([&] {
              if (::setgid(1) != 0 || ::setuid(1) != 0) return std::string("no other user");
              PortLock lock(line_.slavePath());
              return lock.file() + "|" + portLockNote();
            }),
            "|ft757: " + line_.slavePath() +
                " was not locked against other programs: the stale lock " + lockFile_ +
                " of process " + std::to_string(gone) +
                ", which has ended, cannot be removed (Operation not permitted)");
  EXPECT_EQ(FileText(lockFile_), LockText(gone));
}

TEST(TtyKind, TellsAPseudoTerminalFromAnotherTerminalAndFromNone) {
  harness::PtyLine line;
  auto kindOf = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? ttyKindOf(st.st_rdev) : TtyKind::Unknown;
  };
  EXPECT_EQ(kindOf(line.slavePath()), TtyKind::PseudoTerminal);
  EXPECT_EQ(kindOf(testing_support::TestDevices().tty), TtyKind::Terminal);
  EXPECT_EQ(kindOf(testing_support::TestDevices().null), TtyKind::None);
  EXPECT_EQ(ttyKindOf(::makedev(4095, 0)), TtyKind::None);
}

// A claim on a port of the test's own.
class PortClaimTest : public PortLockTest {
 protected:
  std::optional<std::string> holderSeen(const std::string& path) {
    return HolderSeenBy([&] { PortClaim claim(path); });
  }
};

TEST_F(PortClaimTest, ALockUnderThePathAsWrittenMeansInUse) {
  // ser2net names its lock for the path it was given, a link to the device.
  harness::TempDir dir("port-claim");
  const fs::path link = dir / "radio";
  fs::create_symlink(line_.slavePath(), link);
  const std::string asWritten = harness::LockFile(lockFileName(link.string()));
  harness::Process holder({.argv = {"sleep", "60"}});
  ASSERT_TRUE(harness::WaitUntilRunning(holder.pid(), "sleep"));
  std::ofstream(asWritten) << LockText(holder.pid());
  EXPECT_EQ(holderSeen(link), "process " + std::to_string(holder.pid()) + ", sleep");
  EXPECT_FALSE(fs::exists(lockFile_)) << "the device's own lock was left";
  // Stale, it is another program's to clear: the claim takes the device's.
  std::ofstream(asWritten) << LockText(harness::EndedProcessId());
  {
    PortClaim claim(link);
    EXPECT_EQ(FileText(lockFile_), LockText(::getpid()));
  }
  EXPECT_FALSE(fs::exists(lockFile_));
  ::unlink(asWritten.c_str());
}

TEST_F(PortClaimTest, AProcessHoldingATerminalOpenMeansInUseButAPseudoTerminalsFarEndDoesNot) {
  // On the pty as its terminal, as a shell in a window is: it holds the pty's
  // slave, and /dev/tty (the terminal device that is no pseudo-terminal) too.
  const std::string tty = testing_support::TestDevices().tty;
  harness::Process holder(
      {.argv = {"sh", "-c", "exec sleep 60 3<\"$0\"", tty}, .terminal = line_.slavePath()});
  struct stat device {};
  ASSERT_EQ(::stat(tty.c_str(), &device), 0);
  ASSERT_TRUE(harness::WaitUntil([&] {
    return processHoldingOpen(device.st_rdev) == holder.pid() &&
           FileText("/proc/" + std::to_string(holder.pid()) + "/comm") == "sleep\n";
  })) << "the terminal is not held";
  EXPECT_EQ(holderSeen(tty), "process " + std::to_string(holder.pid()) + ", sleep");
  // The stand-in radio, the test's line: the far end holds the slave open on purpose.
  EXPECT_EQ(holderSeen(line_.slavePath()), std::nullopt);
}

TEST_F(PortClaimTest, WhatIsNoTerminalIsNotClaimed) {
  harness::TempDir dir("port-claim");
  const fs::path fifo = dir / "line";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string null = testing_support::TestDevices().null;
  for (const std::string& path : {fifo.string(), (dir / "missing").string(), null}) {
    PortClaim claim(path);
    EXPECT_FALSE(fs::exists(harness::LockFile(lockFileName(path)))) << path;
  }
}

// A program keeps its port's lock through a lost line, and one of another
// test may still be ending when its test is done: the number of a pty a test
// closed is not given to the next one while the test's process lives, or the
// next test's port would look held by that program.
TEST(TestLines, APtyThatWentAwayLeavesItsNumberToNoOtherWhileTheTestRuns) {
  std::string first;
  {
    harness::PtyLine line;
    first = line.slavePath();
  }
  harness::PtyLine next;
  EXPECT_NE(next.slavePath(), first);
  EXPECT_FALSE(std::filesystem::exists(first)) << "the pty that went away is still there";
}

// A pty whose number has a lock file (a program of another test's, ending)
// is not the one a test gets: the number is passed over.
TEST(TestLines, ANumberWithALockFileIsPassedOver) {
  // A number just given back by a process that has ended: the next pty
  // opened would get it.
  const std::string freed = testing_support::InChild([] { return harness::PtyLine().slavePath(); });
  ASSERT_EQ(freed.rfind("/dev/pts/", 0), 0u) << freed;
  const std::string lock = harness::LockFileOf(freed);
  std::ofstream(lock) << harness::LockText(::getpid());
  harness::PtyLine line;
  std::filesystem::remove(lock);
  EXPECT_NE(line.slavePath(), freed);
}

}  // namespace
}  // namespace platform
