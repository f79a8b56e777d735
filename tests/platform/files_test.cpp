// SPDX-License-Identifier: GPL-3.0-or-later
// Real files in a temporary directory: reading, writing, and the failure messages.
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "expect_failure.h"
#include "file_size_limit.h"
#include "platform/failures/failure.h"
#include "temp_dir.h"
#include "test_devices.h"

namespace platform {
namespace {

using testing_support::FailureOf;

// The message of the Failure that `action` throws, or "" when it throws none.
class FilesTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary, so it is flushed and closed by the end of the statement, and the
  // bytes are on file before the next call. An existing file is emptied first, and binary mode
  // keeps CR LF as given.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Contents(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // The empty braces are the end iterator. A file that cannot be opened also gives "", so a test
    // expecting an empty file has to check Names() as well.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The names in the directory, so that a temporary file left behind shows.
  std::vector<std::string> Names(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / sub))
      names.push_back(e.path().filename().string());
    // The directory is listed in no set order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  unsigned Mode(const std::string& name) const {
    struct stat st;
    // The mask drops the file type and keeps the permission bits. A failed stat gives all bits
    // set, which no masked mode can equal, so a missing file fails the comparison.
    return ::stat(Path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
  }

  harness::TempDir dir_{"files"};
};

TEST_F(FilesTest, WrittenBytesReadBackUnchanged) {
  // The length is given because the text holds a NUL: 7 bytes up to the line feed, then three
  // more. The last, 0xFF, must come back as 255; read as a signed char it would be -1 and look
  // like the end.
  std::string bytes = std::string("14.25\r\n\0\x1a\xff", 10);
  for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>(i * 7));  // past one buffer
  {
    OutputFile out(Path("bank"));
    // Two writes of 3 and 10007 bytes, so a seam between calls that lost or repeated a byte would
    // show in the comparison.
    out.write(bytes.substr(0, 3));
    out.write(bytes.substr(3));
    out.close();
  }
  ASSERT_EQ(Contents("bank"), bytes);

  InputFile in(Path("bank"));
  std::string read;
  // The peek must not consume: the get after it has to return the same byte, or the loop would
  // skip every other one.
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
  // The old text is 10 bytes and the new one 3. If the file were not emptied, "99999" and its line
  // end would still follow the new line.
  OutputFile out(Path("QSY.DAT"));
  out.write("7\r\n");
  out.close();
  EXPECT_EQ(Contents("QSY.DAT"), "7\r\n");
}

TEST_F(FilesTest, RelativeNamesAreInTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is put back before the test ends;
  // other tests in the same run would otherwise start in this one's directory.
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
  // The system reports ENOENT both for a missing file and for a missing directory on the way to
  // it, yet the two messages differ, so opening has to tell them apart. An empty message means
  // that the call succeeds: creating "missing" is no failure.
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
    // Reading is tried first, as creating makes the file: in the other order "missing" would exist
    // by the time it is read.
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
  // The block ends the replacement's life without a commit, so the checks after it see what its
  // destructor leaves.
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
    // The names are checked too, since Contents() alone cannot tell an empty file from a missing
    // one. The written line must not show, as it is not committed.
    EXPECT_EQ(Names(), NameList{"bank"});
    EXPECT_EQ(Contents("bank"), "");
  }
  EXPECT_EQ(Contents("bank"), "");
}

TEST_F(FilesTest, TheReplacementKeepsThePermissionBitsAndOwner) {
  Put("bank", "old\r\n");
  // These bits differ from the 0644 that a new file gets under the common mask 022, so there they
  // show only if taken over from the old file.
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

  // The mask can only be read by setting it, so a passing value is set and the old one put back at
  // once. A new file should then have 0666 less the mask, such as 0644 for 022.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  ReplacementFile fresh(Path("fresh"));
  fresh.commit();
  EXPECT_EQ(Mode("fresh"), 0666u & ~unsigned(mask));
}

TEST_F(FilesTest, ASymlinkIsFollowedAndStaysASymlink) {
  std::filesystem::create_directory(Path("real"));
  Put("real/bank", "old\r\n");
  // The link's target is relative to the directory that holds the link, not to the current one, so
  // following it must lead to "real/bank" inside the temporary directory.
  std::filesystem::create_symlink("real/bank", Path("link"));
  ReplacementFile file(Path("link"));
  file.write("new\r\n");
  file.commit();
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link")));
  EXPECT_EQ(Contents("real/bank"), "new\r\n");
  // Both directories are listed, as a leftover could lie beside the target or beside the link.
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
  // Only the constructor runs here, so the failure has to come before anything is written or
  // committed.
  for (const auto& c : cases)
    EXPECT_EQ(FailureOf([&] { ReplacementFile file(c.name); }), c.message) << c.name;
}

// No file of ours takes a device's name, and the device's own answer (the
// full device's "Disk full") reaches the writer.
TEST(FileErrors, ADeviceIsWrittenInPlace) {
  const testing_support::Devices& devices = testing_support::TestDevices();
  ReplacementFile sink(devices.null);
  sink.write("14.25\r\n");
  sink.commit();
  ReplacementFile full(devices.full);
  // There is no commit in the action, so the write itself has to report the full device rather
  // than hold the bytes back.
  EXPECT_EQ(FailureOf([&] { full.write("14.25\r\n"); }), "Disk full");
  // The nodes are looked at with lstat, which does not follow links, so a link or a plain file put
  // under the device's name would be noticed.
  for (const std::string& node : {devices.null, devices.full}) {
    struct stat st;
    ASSERT_EQ(::lstat(node.c_str(), &st), 0) << node;
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << node << " is a device no more";
  }
}

using testing_support::FileSizeLimit;

TEST_F(FilesTest, ADiskThatFillsHalfWayLeavesTheOldFileWhole) {
  const std::string old(100, 'x');
  Put("bank", old);
  std::string message;
  {
    // The limit starts after the 100 byte file is in place. Ten lines of 6 bytes make 60, well
    // past 20, so one of the writes must fail; the replacement is then destroyed uncommitted while
    // the limit still holds.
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

TEST(FileErrors, FullDiskIsReportedNoLaterThanClose) {
  // Opening, writing and closing are all inside the action, because the test accepts the failure
  // from whichever step first meets the full device.
  const std::string message = FailureOf([] {
    OutputFile out(testing_support::TestDevices().full);
    out.write("14.25\r\n");
    out.close();
  });
  EXPECT_EQ(message, "Disk full");
}

TEST(FileErrors, ReadErrorIsDeviceIoError) {
  // Address 0 of the process's own memory is never mapped: reading it fails with EIO.
  InputFile memory("/proc/self/mem");
  // The file was opened outside the action, so opening must succeed and the failure must come from
  // the first read.
  EXPECT_EQ(FailureOf([&] { memory.get(); }), "Device I/O error");
}

TEST(MessageForErrno, MapsByContext) {
  using C = ErrnoContext;
  // The context decides as much as the code: ENOENT is "File not found" on opening a file, "Device
  // unavailable" for a device and "Device I/O error" on reading. EXDEV stands for codes without an
  // entry and shows what each context falls back to.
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
  // The thrown form must carry the same message as the lookup. The code is passed in, so the
  // current errno plays no part in the expected result.
  EXPECT_EQ(FailureOf([] { throwErrno(ENOSPC, ErrnoContext::FileWrite); }), "Disk full");
}

}  // namespace
}  // namespace platform
