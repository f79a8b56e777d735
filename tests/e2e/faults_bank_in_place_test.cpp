// SPDX-License-Identifier: GPL-3.0-or-later
// A new bank over an old one where no file can be made beside it, in a real
// terminal: a directory the user may not write (the bank itself writable),
// and a file system without a free inode (a tmpfs of this test's own, mounted
// in a mount namespace of its own, as root). The old bank stays byte for byte
// as it was while the 27 frequencies are asked for: cut off half-way by a
// hang-up, it is as it was; given all 27, it holds the new bank alone, the
// same file; and a disk that fills while the new bank goes in (the tmpfs has
// room for one page) gives "Disk full" and the old bank back.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/faults_support.h"
#include "harness/process_tree.h"
#include "support/glyphs.h"
#include "support/program_in_tmux.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using testing_support::Com2;
using testing_support::FileBytes;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::TmuxSession;

// The old bank: 27 lines of 14.2505, 243 bytes.
std::string OldBank() {
  std::string bank;
  for (int k = 1; k <= 27; ++k) bank += "14.2505\r\n";
  return bank;
}

// What is typed for memory k, and the new bank it makes: 1.5 to 27.5.
std::string Typed(int k) {
  return std::to_string(k) + ".5";
}
const std::string kNewBank =
    "1.5\r\n2.5\r\n3.5\r\n4.5\r\n5.5\r\n6.5\r\n7.5\r\n8.5\r\n9.5\r\n10.5\r\n11.5\r\n12.5\r\n"
    "13.5\r\n14.5\r\n15.5\r\n16.5\r\n17.5\r\n18.5\r\n19.5\r\n20.5\r\n21.5\r\n22.5\r\n23.5\r\n"
    "24.5\r\n25.5\r\n26.5\r\n27.5\r\n";

// Where the bank lies, made so that nothing can be made beside it.
struct Directory {
  const char* name;
  // Makes the directory under `base` and the old bank in it; gives the
  // directory, or an empty path (and says why) when it cannot be had here.
  std::function<fs::path(const fs::path& base, std::string& why)> make;
  bool unprivileged;
};

void PrintTo(const Directory& d, std::ostream* os) {
  *os << d.name;
}

void PutOldBank(const fs::path& dir) {
  std::ofstream(dir / "BANK", std::ios::binary) << OldBank();
}

// Root's, open to all but for writing; the bank in it belongs to the user
// who runs the program (nobody, when the test runs as root).
fs::path UnwritableDirectory(const fs::path& base, std::string&) {
  const fs::path dir = base / "shut";
  fs::create_directory(dir);
  PutOldBank(dir);
  if (::geteuid() == 0) {
    EXPECT_EQ(::chown((dir / "BANK").c_str(), 65534, 65534), 0);
    EXPECT_EQ(::chmod(dir.c_str(), 0755), 0);
  } else {
    EXPECT_EQ(::chmod(dir.c_str(), 0555), 0);
  }
  return dir;
}

// A tmpfs with no inode left once the bank and enough empty files are in it,
// and room for one page of data, mounted where only this process and its
// children (tmux, the program) see it.
fs::path FileSystemWithoutInodes(const fs::path& base, std::string& why) {
  if (::geteuid() != 0) {
    why = "needs root to mount a file system";
    return {};
  }
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
    why = std::string("no mount namespace of our own: ") + std::strerror(errno);
    return {};
  }
  const fs::path dir = base / "full";
  fs::create_directory(dir);
  if (::mount("ft757-no-inodes", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              "size=4k,nr_inodes=16,mode=0755") != 0) {
    why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
  }
  PutOldBank(dir);
  for (int n = 0;; ++n) {
    std::ofstream fill(dir / ("fill" + std::to_string(n)));
    if (!fill) break;
    EXPECT_LT(n, 16) << "the file system takes more files than it has inodes";
    if (n >= 16) break;
  }
  return dir;
}

const Directory kDirectories[] = {
    {"UnwritableDirectory", UnwritableDirectory, true},
    {"FileSystemWithoutInodes", FileSystemWithoutInodes, false},
};

class BankInPlaceTest : public testing::Test {
 protected:
  void start(const Directory& directory) {
    // Open to the user the program runs as: the line's file, and the way to it.
    fs::permissions(lineDir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
    std::ofstream(com2_) << "";
    fs::permissions(com2_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read |
                               fs::perms::others_write);
    fs::permissions(base_.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    std::string why;
    dir_ = directory.make(base_.path(), why);
    if (dir_.empty()) GTEST_SKIP() << why;
    before_ = testing_support::Picture(dir_);
    program_ = std::make_unique<ProgramInTmux>(
        Com2::File(com2_),
        testing_support::ProgramOptions{.cwd = dir_, .unprivileged = directory.unprivileged});
    ASSERT_TRUE(program_->started());
  }
  void TearDown() override {
    program_.reset();
    if (dir_.empty()) return;
    ::umount2(dir_.c_str(), MNT_DETACH);  // only the tmpfs is a mount
    ::chmod(dir_.c_str(), 0755);
  }

  TmuxSession& tmux() { return program_->tmux(); }

  // "Make New Memory File" with the name BANK, then memories 1 to `last`
  // typed, each once its box stands on the screen, with `after` after it.
  void makeBank(int last, const std::string& after = "") {
    testing_support::Click(tmux(), testing_support::kMemoryWindowButton);
    ASSERT_TRUE(tmux().waitForText("Make New Memory File")) << joinRows(tmux().screen());
    testing_support::Click(tmux(), testing_support::kMakeNewMemoryFile);
    ASSERT_TRUE(tmux().waitForText("INPUT FILE NAME")) << joinRows(tmux().screen());
    type("BANK");
    for (int k = 1; k <= last; ++k) {
      ASSERT_TRUE(boxTitled(k)) << "no box for memory " << k << "\n" << joinRows(tmux().screen());
      type(Typed(k) + after);
    }
  }
  void type(const std::string& text) {
    tmux().sendText(text);
    tmux().sendKeys({"Enter"});
  }
  // The frequency box of memory k, its title " k" on the frame line.
  bool boxTitled(int k) {
    const std::string title = "- " + std::to_string(k) + "-";
    return tmux().waitFor([&](const std::vector<std::string>& rows) {
      for (const auto& r : rows)
        if (testing_support::foldUtf8(r).find(title) != std::string::npos) return true;
      return false;
    });
  }
  // Every file but the bank as it was, and no other beside them.
  bool othersAsTheyWere() const {
    auto expected = before_;
    auto now = testing_support::Picture(dir_);
    expected.erase("BANK");
    now.erase("BANK");
    return now == expected;
  }
  // Back on the memory window, the dialogue over.
  bool dialogueOver() {
    return tmux().waitFor([&](const std::vector<std::string>& rows) {
      const std::string all = joinRows(rows);
      return all.find("Make New Memory File") != std::string::npos &&
             all.find("ENTER FREQUENCY NOW") == std::string::npos;
    });
  }

  TempDir base_{"faults-in-place"};
  TempDir lineDir_{"faults-in-place-line"};
  fs::path com2_ = lineDir_ / "com2";
  fs::path dir_;
  decltype(testing_support::Picture(fs::path())) before_;
  std::unique_ptr<ProgramInTmux> program_;
};

class BankInPlace : public BankInPlaceTest, public testing::WithParamInterface<Directory> {
 protected:
  void SetUp() override { start(GetParam()); }
};

TEST_P(BankInPlace, CutOffHalfWayByAHangUpLeavesTheOldBankAsItWas) {
  ASSERT_NO_FATAL_FAILURE(makeBank(5));
  ASSERT_TRUE(boxTitled(6)) << joinRows(tmux().screen());
  EXPECT_EQ(FileBytes(dir_ / "BANK"), OldBank())
      << "the old bank was touched before the last entry";
  const pid_t pid = program_->pid();
  tmux().command({"kill-session", "-t", "0"});
  ASSERT_TRUE(harness::WaitUntilGone(pid)) << "still running after its terminal was closed";
  EXPECT_EQ(FileBytes(dir_ / "BANK"), OldBank());
  EXPECT_EQ(testing_support::Picture(dir_), before_) << "a file was touched";
}

TEST_P(BankInPlace, GivenAllTwentySevenTheSameFileHoldsTheNewBankAlone) {
  struct stat old {};
  ASSERT_EQ(::stat((dir_ / "BANK").c_str(), &old), 0);
  ASSERT_NO_FATAL_FAILURE(makeBank(26));
  ASSERT_TRUE(boxTitled(27)) << joinRows(tmux().screen());
  EXPECT_EQ(FileBytes(dir_ / "BANK"), OldBank())
      << "the old bank was touched before the last entry";
  type(Typed(27));
  ASSERT_TRUE(dialogueOver()) << joinRows(tmux().screen());
  EXPECT_EQ(FileBytes(dir_ / "BANK"), kNewBank);
  struct stat now {};
  ASSERT_EQ(::stat((dir_ / "BANK").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino) << "not the same file";
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_mode, old.st_mode);
  EXPECT_TRUE(othersAsTheyWere()) << "another file was touched";
  EXPECT_FALSE(tmux().exitStatus().has_value()) << "the session ended";
}

INSTANTIATE_TEST_SUITE_P(Directories, BankInPlace, testing::ValuesIn(kDirectories),
                         [](const testing::TestParamInfo<Directory>& info) {
                           return std::string(info.param.name);
                         });

// The new bank is longer than the page the file system has room for, the
// old one shorter.
TEST_F(BankInPlaceTest, ADiskThatFillsOnTheWayGivesDiskFullAndTheOldBankBack) {
  ASSERT_NO_FATAL_FAILURE(start(kDirectories[1]));
  if (IsSkipped()) return;
  const std::string longer(160, ' ');
  ASSERT_GT(27 * (Typed(1).size() + longer.size() + 2), 4096u);
  ASSERT_NO_FATAL_FAILURE(makeBank(27, longer));
  ASSERT_TRUE(tmux().waitForText("Disk full")) << joinRows(tmux().screen());
  EXPECT_EQ(FileBytes(dir_ / "BANK"), OldBank());
  tmux().sendKeys({"Enter"});  // the message's OK
  EXPECT_TRUE(dialogueOver()) << joinRows(tmux().screen());
  EXPECT_TRUE(othersAsTheyWere()) << "another file was touched";
  EXPECT_FALSE(tmux().exitStatus().has_value()) << "the session ended";
}

}  // namespace
