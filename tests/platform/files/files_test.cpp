// SPDX-License-Identifier: GPL-3.0-or-later
// Real files in a temporary directory: reading, writing, and the failure
// messages; names that are no plain file; a bank rewritten in place where no
// file can be made beside it; a FIFO read that a signal ends.
#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "harness/process_tree.h"
#include "harness/pty.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "platform/failures/failure.h"
#include "platform/signals/end_signals.h"
#include "support/expect_failure.h"
#include "support/file_size_limit.h"
#include "support/permission_checks.h"
#include "support/special_files.h"
#include "support/test_devices.h"

namespace platform {
namespace {

using testing_support::BytesWaiting;
using testing_support::FailureOf;

// The message of the Failure that `action` throws, or "" when it throws none.
class FilesTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Contents(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The names in the directory, so that a temporary file left behind shows.
  std::vector<std::string> Names(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / sub))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  unsigned Mode(const std::string& name) const {
    struct stat st;
    return ::stat(Path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
  }

  harness::TempDir dir_{"files"};
};

TEST_F(FilesTest, WrittenBytesReadBackUnchanged) {
  std::string bytes = std::string("14.25\r\n\0\x1a\xff", 10);
  for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>(i * 7));  // past one buffer
  {
    OutputFile out(Path("bank"));
    out.write(bytes.substr(0, 3));
    out.write(bytes.substr(3));
    out.close();
  }
  ASSERT_EQ(Contents("bank"), bytes);

  InputFile in(Path("bank"));
  std::string read;
  for (int c; (c = in.peek()) >= 0;) {
    ASSERT_EQ(in.get(), c);
    read.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(in.get(), -1);  // and stays at the end
  EXPECT_EQ(in.peek(), -1);
}

TEST_F(FilesTest, CreatingEmptiesAnExistingFile) {
  Put("QSY.DAT", "29.99999\r\n");
  OutputFile out(Path("QSY.DAT"));
  out.write("7\r\n");
  out.close();
  EXPECT_EQ(Contents("QSY.DAT"), "7\r\n");
}

TEST_F(FilesTest, RelativeNamesAreInTheCurrentDirectory) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  {
    OutputFile out("BANK1");
    out.write("1\r\n");
    out.close();
    InputFile in("BANK1");
    EXPECT_EQ(in.get(), '1');
  }
  std::filesystem::current_path(previous);
  EXPECT_EQ(Contents("BANK1"), "1\r\n");
}

TEST_F(FilesTest, OpenFailuresGiveTheStandardMessages) {
  Put("plain", "1");
  const struct {
    std::string name;
    const char* reading;   // opening for reading
    const char* creating;  // creating for writing
  } cases[] = {
      {Path("missing"), "File not found", ""},
      {Path("nodir/bank"), "Path not found", "Path not found"},
      {Path("plain/bank"), "Path not found", "Path not found"},
      {"", "Bad file name", "Bad file name"},
      {std::string("bank\0x", 6), "Bad file name", "Bad file name"},
      {Path(std::string(300, 'x')), "Bad file name", "Bad file name"},
      {dir_.str(), "Path/File access error", "Path/File access error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf([&] { InputFile file(c.name); }), c.reading) << c.name;
    EXPECT_EQ(FailureOf([&] { OutputFile file(c.name); }), c.creating) << c.name;
  }
}

using NameList = std::vector<std::string>;

TEST_F(FilesTest, AReplacementTakesThePlaceOfTheOldFileOnlyWhenCommitted) {
  Put("bank", "old\r\n");
  ReplacementFile file(Path("bank"));
  file.write("new\r\n");
  file.write("more\r\n");
  // Written aside, where no name shows it.
  EXPECT_EQ(Contents("bank"), "old\r\n");
  EXPECT_EQ(Names(), NameList{"bank"});
  file.commit();
  EXPECT_EQ(Contents("bank"), "new\r\nmore\r\n");
  EXPECT_EQ(Names(), NameList{"bank"});
}

TEST_F(FilesTest, AnUncommittedReplacementLeavesTheOldFileAndNoOther) {
  Put("bank", "old\r\n");
  {
    ReplacementFile file(Path("bank"));
    file.write("new\r\n");
  }
  EXPECT_EQ(Contents("bank"), "old\r\n");
  EXPECT_EQ(Names(), NameList{"bank"});
}

TEST_F(FilesTest, AMissingFileIsCreatedAtOnceAndEmpty) {
  {
    ReplacementFile file(Path("bank"));
    file.write("new\r\n");
    EXPECT_EQ(Names(), NameList{"bank"});
    EXPECT_EQ(Contents("bank"), "");
  }
  EXPECT_EQ(Contents("bank"), "");
}

TEST_F(FilesTest, TheReplacementKeepsThePermissionBitsAndOwner) {
  Put("bank", "old\r\n");
  ASSERT_EQ(::chmod(Path("bank").c_str(), 0640), 0);
  // Only root may give a file away; for anyone else the bank stays their own.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(Path("bank").c_str(), 65534, 65534), 0);
  }
  ReplacementFile file(Path("bank"));
  file.write("new\r\n");
  file.commit();
  EXPECT_EQ(Mode("bank"), 0640u);
  struct stat st;
  ASSERT_EQ(::stat(Path("bank").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, root ? 65534u : ::geteuid());
  EXPECT_EQ(st.st_gid, root ? 65534u : ::getegid());

  const mode_t mask = ::umask(022);
  ::umask(mask);
  ReplacementFile fresh(Path("fresh"));
  fresh.commit();
  EXPECT_EQ(Mode("fresh"), 0666u & ~unsigned(mask));
}

TEST_F(FilesTest, ASymlinkIsFollowedAndStaysASymlink) {
  std::filesystem::create_directory(Path("real"));
  Put("real/bank", "old\r\n");
  std::filesystem::create_symlink("real/bank", Path("link"));
  ReplacementFile file(Path("link"));
  file.write("new\r\n");
  file.commit();
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link")));
  EXPECT_EQ(Contents("real/bank"), "new\r\n");
  EXPECT_EQ(Names("real"), NameList{"bank"});
  EXPECT_EQ(Names(), (NameList{"link", "real"}));
}

TEST_F(FilesTest, ANameThatCannotBeWrittenFailsAtOnce) {
  Put("plain", "1");
  const struct {
    std::string name;
    const char* message;
  } cases[] = {
      {dir_.str(), "Path/File access error"},
      {Path("nodir/bank"), "Path not found"},
      {Path("plain/bank"), "Path not found"},
      {"", "Bad file name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureOf([&] { ReplacementFile file(c.name); }), c.message) << c.name;
}

// A name to be written that is a device (a pseudo-terminal, as the radio's
// line is; a memory device), a FIFO with a reader or without, a socket, or a
// link to one of them: refused before anything is written, by either kind
// of file, and left as it was.
TEST_F(FilesTest, ANameThatIsNoPlainFileIsRefusedForWriting) {
  harness::Pty radio;
  harness::SetNonBlocking(radio.master());
  const std::string full = testing_support::TestDevices().full;
  ASSERT_EQ(::mkfifo(Path("read-fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("lone-fifo").c_str(), 0600), 0);
  const int reader = ::open(Path("read-fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  testing_support::BoundSocket socket(Path("socket"));
  ASSERT_TRUE(socket.bound());
  std::filesystem::create_symlink(radio.slavePath(), Path("radio-link"));
  std::filesystem::create_symlink(Path("read-fifo"), Path("fifo-link"));

  const std::string names[] = {radio.slavePath(), full,           Path("read-fifo"),
                               Path("lone-fifo"), Path("socket"), Path("radio-link"),
                               Path("fifo-link")};
  for (const std::string& name : names) {
    EXPECT_EQ(FailureOf([&] {
                ReplacementFile bank(name);
                bank.write("14.25\r\n");
                bank.commit();
              }),
              "Path/File access error")
        << name;
    EXPECT_EQ(FailureOf([&] {
                OutputFile qsy(name);
                qsy.write("14.25\r\n");
                qsy.close();
              }),
              "Path/File access error")
        << name;
  }
  EXPECT_EQ(BytesWaiting(radio.master()), "") << "the radio's line was written to";
  EXPECT_EQ(BytesWaiting(reader), "") << "the FIFO was written to";
  EXPECT_FALSE(socket.called());
  ::close(reader);
  struct stat st;
  ASSERT_EQ(::lstat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << full << " is a device no more";
  EXPECT_EQ(Names(), (NameList{"fifo-link", "lone-fifo", "radio-link", "read-fifo", "socket"}));
  EXPECT_TRUE(std::filesystem::is_fifo(Path("read-fifo")));
  EXPECT_TRUE(std::filesystem::is_socket(Path("socket")));
}

using testing_support::FileSizeLimit;

TEST_F(FilesTest, ADiskThatFillsHalfWayLeavesTheOldFileWhole) {
  const std::string old(100, 'x');
  Put("bank", old);
  std::string message;
  {
    FileSizeLimit limit(20);
    ReplacementFile file(Path("bank"));
    message = FailureOf([&] {
      for (int k = 0; k < 10; ++k) file.write("28.5\r\n");
    });
  }
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(Contents("bank"), old);
  EXPECT_EQ(Names(), NameList{"bank"});
}

// A directory its user may not write takes no file beside the bank: the
// bank keeps its old bytes while the new ones are written and is rewritten in
// place on commit: the same file, holding the new bytes alone.
class InPlace : public FilesTest {
 protected:
  static constexpr const char* kOld = "14.2505\r\n7.05\r\n  3.7\r\n\r\nEG...14.2505\r\n";

  void SetUp() override {
    std::filesystem::create_directory(Path("shut"));
    Put("shut/bank", kOld);
    ASSERT_EQ(::chmod(Path("shut").c_str(), 0555), 0);
  }
  void TearDown() override { ::chmod(Path("shut").c_str(), 0755); }

  std::string bank() const { return Path("shut/bank"); }
  ino_t inode() const {
    struct stat st {};
    ::stat(bank().c_str(), &st);
    return st.st_ino;
  }
};

TEST_F(InPlace, TheOldBytesStayUntilTheCommitAndTheNewOnesAloneAfterIt) {
  const ino_t before = inode();
  for (const std::string& fresh : {std::string("7\r\n"), std::string(300, '8') + "\r\n"}) {
    SCOPED_TRACE(fresh.size());
    Put("shut/bank", kOld);
    {
      testing_support::PermissionChecks asAUser;
      ReplacementFile file(bank());
      file.write(fresh.substr(0, 2));
      file.write(fresh.substr(2));
      EXPECT_EQ(Contents("shut/bank"), kOld);
      file.commit();
    }
    EXPECT_EQ(Contents("shut/bank"), fresh);
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(Names("shut"), NameList{"bank"});
  }
}

TEST_F(InPlace, AnUncommittedWritingLeavesTheOldBytes) {
  {
    testing_support::PermissionChecks asAUser;
    ReplacementFile file(bank());
    file.write(std::string(300, '8'));
  }
  EXPECT_EQ(Contents("shut/bank"), kOld);
  EXPECT_EQ(Names("shut"), NameList{"bank"});
}

// The new bytes go past the file-size limit, the old ones do not: the old
// ones are back when the failure is reported.
TEST_F(InPlace, ACommitThatFailsHalfWayPutsTheOldBytesBack) {
  std::string message;
  {
    testing_support::PermissionChecks asAUser;
    FileSizeLimit limit(std::strlen(kOld) + 10);
    ReplacementFile file(bank());
    for (int k = 0; k < 27; ++k) file.write("28.5\r\n");
    message = FailureOf([&] { file.commit(); });
  }
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(Contents("shut/bank"), kOld);
}

// Old bytes that cannot be read cannot be put back: the bank is refused
// before anything is written.
TEST_F(InPlace, ABankItsUserMayWriteButNotReadIsRefusedAtOnce) {
  ASSERT_EQ(::chmod(bank().c_str(), 0200), 0);
  std::string message;
  {
    testing_support::PermissionChecks asAUser;
    message = FailureOf([&] { ReplacementFile file(bank()); });
  }
  ASSERT_EQ(::chmod(bank().c_str(), 0644), 0);
  EXPECT_EQ(message, "Permission denied");
  EXPECT_EQ(Contents("shut/bank"), kOld);
}

// Read as a bank, a FIFO that no writer opened ends at once, and so does one
// whose writer goes away without writing, whenever it goes.
TEST_F(FilesTest, AFifoWithoutAWriterEndsAtOnce) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  {
    InputFile lone(Path("fifo"));
    EXPECT_EQ(lone.get(), -1);
  }
  InputFile in(Path("fifo"));
  const int writer = ::open(Path("fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::thread goes([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::close(writer);
  });
  EXPECT_EQ(in.get(), -1);
  goes.join();
}

// One whose writer never writes is waited for, until a signal that ends the
// program ends the wait. In a process of its own, which catches the signals
// as the program does and says how the read ended: 0 for that signal.
TEST_F(FilesTest, AFifoWhoseWriterNeverWritesIsWaitedForUntilASignalEndsTheWait) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never writes
  ASSERT_GE(writer, 0);
  int ready[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    end_signals::catchEndSignals(nullptr);
    try {
      InputFile in(fifo);
      const char said = 'R';
      if (::write(ready[1], &said, 1) != 1) std::_Exit(3);
      in.get();
      std::_Exit(1);  // the read ended without the signal
    } catch (const SignalEnd& end) {
      std::_Exit(end.signal == SIGTERM ? 0 : 2);
    }
  }
  ::close(ready[1]);
  char said = 0;
  ASSERT_EQ(::read(ready[0], &said, 1), 1);
  ::close(ready[0]);
  // Asleep in its read: the only wait left after it said so.
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ProcessState(child) == 'S'; }));
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  const bool ended = harness::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                        std::chrono::seconds(10));
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ::close(writer);
  ASSERT_TRUE(ended) << "the read was still waiting 10 s after the signal";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(FilesTest, AFullDiskIsReportedNoLaterThanClose) {
  const std::string message = FailureOf([&] {
    FileSizeLimit limit(3);
    OutputFile out(Path("QSY.DAT"));
    out.write("14.25\r\n");
    out.close();
  });
  EXPECT_EQ(message, "Disk full");
}

TEST(FileErrors, ReadErrorIsDeviceIoError) {
  // Address 0 of the process's own memory is never mapped: reading it fails with EIO.
  InputFile memory("/proc/self/mem");
  EXPECT_EQ(FailureOf([&] { memory.get(); }), "Device I/O error");
}

TEST(MessageForErrno, MapsByContext) {
  using C = ErrnoContext;
  const struct {
    int err;
    ErrnoContext context;
    const char* message;
  } cases[] = {
      {ENOENT, C::FileOpen, "File not found"},
      {ENOTDIR, C::FileOpen, "Path not found"},
      {ENAMETOOLONG, C::FileOpen, "Bad file name"},
      {EACCES, C::FileOpen, "Permission denied"},
      {EPERM, C::FileOpen, "Permission denied"},
      {EROFS, C::FileOpen, "Permission denied"},
      {EISDIR, C::FileOpen, "Path/File access error"},
      {EMFILE, C::FileOpen, "Too many files"},
      {ENFILE, C::FileOpen, "Too many files"},
      {ENOSPC, C::FileOpen, "Disk full"},
      {EXDEV, C::FileOpen, "Path/File access error"},  // no entry of its own
      {ENOSPC, C::FileWrite, "Disk full"},
      {EDQUOT, C::FileWrite, "Disk full"},
      {EIO, C::FileWrite, "Device I/O error"},
      {EROFS, C::FileWrite, "Permission denied"},
      {EACCES, C::FileWrite, "Permission denied"},
      {EIO, C::FileRead, "Device I/O error"},
      {EXDEV, C::FileRead, "Device I/O error"},
      {ENOENT, C::Device, "Device unavailable"},
      {ENXIO, C::Device, "Device unavailable"},
      {ENODEV, C::Device, "Device unavailable"},
      {EACCES, C::Device, "Permission denied"},
      {EPERM, C::Device, "Permission denied"},
      {EBUSY, C::Device, "Device unavailable"},
      {EWOULDBLOCK, C::Device, "Device unavailable"},
      {EIO, C::Device, "Device I/O error"},
      {EPIPE, C::Device, "Device I/O error"},
      {EXDEV, C::Device, "Device I/O error"},
      {EIO, C::DeviceWrite, "Device I/O error"},
      {EPIPE, C::DeviceWrite, "Device I/O error"},
      // The rest of what the program can meet, each with what the user reads.
      {ELOOP, C::FileOpen, "Path not found"},
      {EINVAL, C::FileOpen, "Bad file name"},
      {ETXTBSY, C::FileOpen, "Path/File access error"},
      {EBUSY, C::FileWrite, "Path/File access error"},
      {EFBIG, C::FileWrite, "Disk full"},
      {ENOMEM, C::FileRead, "Out of memory"},
      {ENOMEM, C::Device, "Out of memory"},
      {ENOMEDIUM, C::FileOpen, "Disk not ready"},
      {ENOMEDIUM, C::FileRead, "Disk not ready"},
      {ENOTDIR, C::Device, "Device unavailable"},
      {EISDIR, C::Device, "Device unavailable"},
      {ENOTTY, C::Device, "Device unavailable"},
      {ENOTTY, C::DeviceWrite, "Device I/O error"},
      {EAGAIN, C::DeviceWrite, "Device unavailable"},
      {EMFILE, C::Device, "Too many files"},
      {ENOENT, C::FileRead, "Device I/O error"},
      {EINVAL, C::Device, "Device I/O error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messageForErrno(c.err, c.context), c.message)
        << "errno " << c.err << " context " << static_cast<int>(c.context);
  }
  EXPECT_EQ(FailureOf([] { throwErrno(ENOSPC, ErrnoContext::FileWrite); }), "Disk full");
}

}  // namespace
}  // namespace platform
