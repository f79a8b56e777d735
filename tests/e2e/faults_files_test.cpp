// SPDX-License-Identifier: GPL-3.0-or-later
// Files that fail the program in a real terminal: "QSY.DAT" on a full disk
// or in a read-only directory; "QSY.DAT" and a new bank's name that are no
// file (the radio's line, a device, a FIFO, a socket); and memory files that
// are garbage, huge, written with the wrong line ends, or no readable file at
// all. Each shows its documented result or message, sends nothing it should
// not, writes nothing where it should not, leaves the old bank whole, and the
// session goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/faults_support.h"
#include "harness/pty.h"
#include "support/glyphs.h"
#include "support/program_in_tmux.h"
#include "support/special_files.h"
#include "support/test_devices.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using testing_support::Com2;
using testing_support::FileBytes;
using testing_support::foldUtf8;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::TmuxSession;

// 14.25 MHz, set frequency and the dial lock toggle: what start-up sends.
const std::string kStartUp(testing_support::kStartUpBlocks.begin(),
                           testing_support::kStartUpBlocks.end());

// The program's current directory, and COM2 a plain file beside it that
// keeps what is sent (writable for whoever runs the program).
class FilesUnderFaults : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(com2_) << "";
    fs::permissions(com2_, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                               ~fs::perms::others_exec);
    for (const TempDir* d : {&dir_, &lineDir_})
      fs::permissions(d->path(),
                      fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  }

  std::unique_ptr<ProgramInTmux> start(bool unprivileged) {
    auto program = std::make_unique<ProgramInTmux>(
        Com2::File(com2_),
        testing_support::ProgramOptions{.cwd = dir_.path(), .unprivileged = unprivileged});
    EXPECT_TRUE(program->started());
    return program;
  }

  // Waits until the line has carried exactly `bytes`.
  bool waitSent(TmuxSession& tmux, const std::string& bytes) {
    return tmux.waitFor([&](const std::vector<std::string>&) { return FileBytes(com2_) == bytes; });
  }
  std::string sent() const { return FileBytes(com2_); }

  TempDir dir_{"faults-files"};
  TempDir lineDir_{"faults-line"};
  fs::path com2_ = lineDir_ / "com2";
};

struct QsyFault {
  const char* name;
  std::function<void(const TempDir&)> make;
  const char* message;
  bool unprivileged;
  // A file-size limit (RLIMIT_FSIZE) put on the running program, 0 for none,
  // and what is typed: 7.05, and blanks after it to reach past the limit.
  rlim_t sizeLimit = 0;
  int blanks = 0;
};

void PrintTo(const QsyFault& f, std::ostream* os) {
  *os << f.name;
}

class QsyFileFault : public FilesUnderFaults, public testing::WithParamInterface<QsyFault> {};

TEST_P(QsyFileFault, ShowsItsMessageSendsNothingAndTheSessionGoesOn) {
  const QsyFault& f = GetParam();
  f.make(dir_);
  auto program = start(f.unprivileged);
  TmuxSession& tmux = program->tmux();
  if (f.sizeLimit != 0) {
    const rlimit limit{f.sizeLimit, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(program->pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
  }

  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitForText(" QSY FREQUENCY ")) << joinRows(tmux.screen());
  tmux.sendText("7.05" + std::string(std::size_t(f.blanks), ' '));
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText(f.message)) << joinRows(tmux.screen());
  EXPECT_EQ(sent(), kStartUp) << "the entry was sent";

  tmux.sendKeys({"Enter"});  // the message's OK
  // The frequency is the one before the entry: UP 10 Hz steps from 14.25.
  testing_support::Click(tmux, testing_support::kUp10Hz);
  EXPECT_TRUE(waitSent(tmux, kStartUp + std::string("\x01\x50\x42\x01\x0A\x0D", 6)));
  EXPECT_TRUE(tmux.waitForText("Frequency is  14.25001  MHz")) << joinRows(tmux.screen());
  EXPECT_FALSE(tmux.exitStatus().has_value()) << "the session ended";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, QsyFileFault,
    // A disk that fills past what the line's file (COM2) comes to in the
    // test, before the entry's 36 bytes: the write past it fails, and does
    // not kill the program (SIGXFSZ).
    testing::Values(QsyFault{"DiskFull", [](const TempDir&) {}, "Disk full", false, 24, 30},
                    QsyFault{"ReadOnlyDirectory",
                             [](const TempDir& dir) {
                               fs::permissions(dir.path(),
                                               fs::perms::owner_write | fs::perms::group_write |
                                                   fs::perms::others_write,
                                               fs::perm_options::remove);
                             },
                             "Permission denied", true}),
    [](const testing::TestParamInfo<QsyFault>& info) { return std::string(info.param.name); });

// A name that is no file, made at a path; what it gives back tells what
// reached it (the far end of a pseudo-terminal as the radio's line is, the
// reader of a FIFO, a socket's connections), which must be nothing.
struct NoFile {
  const char* name;
  std::function<std::function<std::string()>(const fs::path&)> make;
};

void PrintTo(const NoFile& f, std::ostream* os) {
  *os << f.name;
}

const NoFile kNoFiles[] = {
    {"PseudoTerminal",
     [](const fs::path& path) -> std::function<std::string()> {
       auto line = std::make_shared<harness::Pty>();
       harness::SetNonBlocking(line->master());
       fs::create_symlink(line->slavePath(), path);
       return [line] { return testing_support::BytesWaiting(line->master()); };
     }},
    {"FullDevice",
     [](const fs::path& path) -> std::function<std::string()> {
       fs::create_symlink(testing_support::TestDevices().full, path);
       return [] { return std::string(); };
     }},
    {"FifoWithReader",
     [](const fs::path& path) -> std::function<std::string()> {
       EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
       auto reader = std::shared_ptr<int>(
           new int(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), [](int* fd) {
             ::close(*fd);
             delete fd;
           });
       return [reader] { return testing_support::BytesWaiting(*reader); };
     }},
    {"FifoWithoutReader",
     [](const fs::path& path) -> std::function<std::string()> {
       EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
       return [path] { return fs::is_fifo(path) ? "" : "no FIFO now"; };
     }},
    {"Socket",
     [](const fs::path& path) -> std::function<std::string()> {
       auto socket = std::make_shared<testing_support::BoundSocket>(path.string());
       EXPECT_TRUE(socket->bound());
       return [socket] { return socket->called() ? "a connection" : ""; };
     }},
};

class NameThatIsNoFile : public FilesUnderFaults, public testing::WithParamInterface<NoFile> {};

// Refused as QSY.DAT, with nothing sent, and as a new bank's name at once,
// before the first frequency is asked for; nothing reaches either, and the
// session goes on.
TEST_P(NameThatIsNoFile, IsRefusedAsQsyDatAndAsANewBankAndGetsNothing) {
  const auto qsyGot = GetParam().make(dir_ / "QSY.DAT");
  const auto bankGot = GetParam().make(dir_ / "BANK");
  auto program = start(false);
  TmuxSession& tmux = program->tmux();

  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitForText(" QSY FREQUENCY ")) << joinRows(tmux.screen());
  tmux.sendText("7.05");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("Path/File access error")) << joinRows(tmux.screen());
  EXPECT_EQ(sent(), kStartUp) << "the entry was sent";
  tmux.sendKeys({"Enter"});  // the message's OK
  ASSERT_TRUE(tmux.waitForText("Frequency is  14.25  MHz")) << joinRows(tmux.screen());

  testing_support::Click(tmux, testing_support::kMemoryWindowButton);
  ASSERT_TRUE(tmux.waitForText("Make New Memory File")) << joinRows(tmux.screen());
  testing_support::Click(tmux, testing_support::kMakeNewMemoryFile);
  ASSERT_TRUE(tmux.waitForText("INPUT FILE NAME")) << joinRows(tmux.screen());
  tmux.sendText("BANK");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("Path/File access error")) << joinRows(tmux.screen());
  EXPECT_EQ(joinRows(tmux.screen()).find("ENTER FREQUENCY NOW"), std::string::npos)
      << "a frequency was asked for";
  tmux.sendKeys({"Enter"});
  testing_support::Click(tmux, testing_support::kMemory1);
  EXPECT_TRUE(waitSent(tmux, kStartUp + std::string("\x00\x00\x05\x00\x0A\x0D", 6)))
      << "the session does not go on";

  EXPECT_EQ(qsyGot(), "") << "QSY.DAT's text reached it";
  EXPECT_EQ(bankGot(), "") << "the bank's text reached it";
  EXPECT_FALSE(tmux.exitStatus().has_value()) << "the session ended";
}

INSTANTIATE_TEST_SUITE_P(Names, NameThatIsNoFile, testing::ValuesIn(kNoFiles),
                         [](const testing::TestParamInfo<NoFile>& info) {
                           return std::string(info.param.name);
                         });

// A bank whose memory 1 is 14.2505 and the others 3.7.
std::string GoodBank() {
  std::string bank = "14.2505\r\n";
  for (int k = 2; k <= 27; ++k) bank += "3.7\r\n";
  return bank;
}

struct MemoryFault {
  const char* name;
  std::function<void(const fs::path&)> make;
  // What the load gives: a message (and the old bank stays), or the new
  // memories 1 and 2 as the list prints them.
  const char* message;
  const char* memory1;
  const char* memory2;
  bool unprivileged;
};

void PrintTo(const MemoryFault& f, std::ostream* os) {
  *os << f.name;
}

class MemoryFileFault : public FilesUnderFaults, public testing::WithParamInterface<MemoryFault> {
 protected:
  // Loads the named file through "Load File To Memories".
  static void load(TmuxSession& tmux, const std::string& name) {
    testing_support::Click(tmux, testing_support::kLoadFileToMemories);
    ASSERT_TRUE(tmux.waitForText("FILE NAME TO OPEN?")) << joinRows(tmux.screen());
    tmux.sendText(name);
    tmux.sendKeys({"Enter"});
  }
  // Waits until memories 1 and 2 show these numbers beside their buttons.
  static bool showsMemories(TmuxSession& tmux, std::string one, std::string two) {
    one.resize(12, ' ');
    two.resize(12, ' ');
    return tmux.waitFor([&](const std::vector<std::string>& rows) {
      return foldUtf8(rows[6]).substr(15, 12) == one && foldUtf8(rows[8]).substr(15, 12) == two;
    });
  }
};

TEST_P(MemoryFileFault, GivesItsResultOrMessageAndNeverHangs) {
  const MemoryFault& f = GetParam();
  std::ofstream(dir_ / "GOOD", std::ios::binary) << GoodBank();
  f.make(dir_ / "BAD");
  auto program = start(f.unprivileged);
  TmuxSession& tmux = program->tmux();
  testing_support::Click(tmux, testing_support::kMemoryWindowButton);
  ASSERT_TRUE(tmux.waitForText("Make New Memory File"));
  load(tmux, "GOOD");
  ASSERT_TRUE(showsMemories(tmux, " 14.2505", " 3.7")) << joinRows(tmux.screen());

  load(tmux, "BAD");
  std::string block;
  if (f.message) {
    ASSERT_TRUE(tmux.waitForText(f.message)) << joinRows(tmux.screen());
    tmux.sendKeys({"Enter"});  // the message's OK
    EXPECT_TRUE(showsMemories(tmux, " 14.2505", " 3.7")) << "the old bank is not whole\n"
                                                         << joinRows(tmux.screen());
    block = std::string("\x50\x50\x42\x01\x0A\x0D", 6);  // memory 1 still 14.2505
  } else {
    EXPECT_TRUE(showsMemories(tmux, f.memory1, f.memory2)) << joinRows(tmux.screen());
    block = std::string("\x00\x00\x15\x00\x0A\x0D", 6);  // memory 1 now 1.5
  }
  testing_support::Click(tmux, testing_support::kMemory1);
  EXPECT_TRUE(waitSent(tmux, kStartUp + block)) << "the session does not go on";
  EXPECT_FALSE(tmux.exitStatus().has_value()) << "the session ended";
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MemoryFileFault,
    testing::Values(
        // Every byte value: two empty-looking fields, then a Ctrl-Z ends the file.
        MemoryFault{"BinaryGarbage",
                    [](const fs::path& p) {
                      std::string bytes;
                      for (int i = 0; i < 1024; ++i) bytes += char(i % 256);
                      Write(p, bytes);
                    },
                    "Input past end of file", nullptr, nullptr, false},
        // 27 lines and then a gigabyte more that is never read.
        MemoryFault{"AGigabyteLong",
                    [](const fs::path& p) {
                      std::string bytes;
                      for (int k = 1; k <= 27; ++k) bytes += std::to_string(k) + ".5\r\n";
                      Write(p, bytes);
                      fs::resize_file(p, std::uintmax_t(1) << 30);
                    },
                    nullptr, " 1.5", " 2.5", false},
        // Line feeds alone end lines as CR LF does: every line its memory.
        MemoryFault{"LineFeedsOnly",
                    [](const fs::path& p) {
                      std::string bytes;
                      for (int k = 1; k <= 27; ++k) bytes += std::to_string(k) + ".5\n";
                      Write(p, bytes);
                    },
                    nullptr, " 1.5", " 2.5", false},
        // No one writes into it: it ends at once.
        MemoryFault{"FifoWithoutWriter",
                    [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
                    "Input past end of file", nullptr, nullptr, false},
        MemoryFault{"Directory", [](const fs::path& p) { fs::create_directory(p); },
                    "Path/File access error", nullptr, nullptr, false},
        MemoryFault{"Unreadable",
                    [](const fs::path& p) {
                      Write(p, GoodBank());
                      fs::permissions(p, fs::perms::none);
                    },
                    "Permission denied", nullptr, nullptr, true}),
    [](const testing::TestParamInfo<MemoryFault>& info) { return std::string(info.param.name); });

}  // namespace
