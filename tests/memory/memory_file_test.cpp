// SPDX-License-Identifier: GPL-3.0-or-later
// Memory files on disk: a bank read field by field from real files, and
// written line by line.
#include "memory/memory_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "harness/temp_dir.h"
#include "memory/memory_window_fixture.h"
#include "platform/failures/failure.h"
#include "support/expect_failure.h"
#include "support/permission_checks.h"

namespace {

using testing_support::FailureOf;

namespace fs = std::filesystem;
using memory::Bank;
using memory::BankWriter;
using memory::readBank;
using testing_support::ByLineFeeds;
using testing_support::ByTurns;
using testing_support::countingBank;
using testing_support::exampleBank;
using testing_support::fileBytes;
using testing_support::PermissionChecks;
using testing_support::putFile;

// Memory k holding k + 0.25, as countingBank writes it.
Bank countingValues() {
  Bank bank{};
  for (int k = 1; k <= 27; ++k) bank[size_t(k - 1)] = float(k) + 0.25f;
  return bank;
}

// The names in a directory, sorted: a file left behind shows.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Twenty-seven memories of 7 MHz, as the writer is given them.
std::string WriteSevens(const std::string& name) {
  return FailureOf([&] {
    BankWriter bank(name);
    for (int k = 1; k <= 27; ++k) bank.writeEntry("7");
    bank.finish();
  });
}

const std::string kSevens = [] {
  std::string bytes;
  for (int k = 1; k <= 27; ++k) bytes += "7\r\n";
  return bytes;
}();

class MemoryFile : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  harness::TempDir dir_{"bank"};
};

TEST_F(MemoryFile, TheExampleBankReadsBackLineForLine) {
  putFile(path("BANK"), exampleBank());
  ASSERT_EQ(fs::file_size(path("BANK")), 170u);
  Bank expected{14.2505f, 7.05f, 3.7f, 0.0f, 0.0f};
  for (int k = 6; k <= 27; ++k) expected[size_t(k - 1)] = 28.5f;
  EXPECT_EQ(readBank(path("BANK")), expected);
}

std::string withoutLastLineEnd(std::string bytes) {
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  return bytes;
}

// The example bank as an editor here writes it, each line ended by a line
// feed alone, mixed with CR LF, or with its last line unended: every way it
// gives the same 27 memories as the bank the program writes.
TEST_F(MemoryFile, LinesEndedByLineFeedsAloneReadAsTheirLines) {
  Bank expected{14.2505f, 7.05f, 3.7f, 0.0f, 0.0f};
  for (int k = 6; k <= 27; ++k) expected[size_t(k - 1)] = 28.5f;
  const std::string lineFeeds = exampleBank(ByLineFeeds);
  ASSERT_EQ(lineFeeds.size(), 170u - 27u);
  ASSERT_EQ(std::count(lineFeeds.begin(), lineFeeds.end(), '\n'), 27);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"CR LF, as the program writes it", exampleBank()},
      {"line feeds alone", lineFeeds},
      {"CR LF and line feeds by turns", exampleBank(ByTurns)},
      {"line feeds, the last line unended", withoutLastLineEnd(lineFeeds)},
      {"CR LF, the last line unended", withoutLastLineEnd(exampleBank())},
      {"line feeds after a mark", "\xEF\xBB\xBF" + lineFeeds},
  };
  for (const auto& c : cases) {
    putFile(path("BANK"), c.bytes);
    EXPECT_EQ(readBank(path("BANK")), expected) << c.what;
  }
  // Line ends of every kind, and blanks before them, between the counting bank's lines.
  const char* ends[] = {"\n", "\r\n", " \n", "  \r\n", "\r"};
  std::string mixed;
  for (int k = 1; k <= 27; ++k) mixed += std::to_string(k) + ".25" + ends[k % std::size(ends)];
  putFile(path("MIXED"), mixed);
  EXPECT_EQ(readBank(path("MIXED")), countingValues());
}

// A bank that comes through a FIFO a byte at a time, with pauses (another
// program writing it as it goes): the reader waits for each byte, a line end
// cut between two writes included, and gives the same memories as the file.
TEST_F(MemoryFile, ABankFromAFifoAByteAtATimeReadsAsTheFile) {
  Bank expected{14.2505f, 7.05f, 3.7f, 0.0f, 0.0f};
  for (int k = 6; k <= 27; ++k) expected[size_t(k - 1)] = 28.5f;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"line feeds alone", exampleBank(ByLineFeeds)},
      {"CR LF", exampleBank()},
      {"by turns, the last line unended", withoutLastLineEnd(exampleBank(ByTurns))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fifo = path("PIPE");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader held open meanwhile, so that the writer can open at once and
    // the bank's own reader finds a writer whenever it opens.
    const int held = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    std::thread feed([&] {
      for (char byte : c.bytes) {
        std::this_thread::sleep_for(std::chrono::microseconds(byte == '\n' ? 3000 : 300));
        if (::write(writer, &byte, 1) != 1) break;
      }
      ::close(writer);
    });
    Bank bank{};
    const std::string failure = FailureOf([&] { bank = readBank(fifo); });
    feed.join();
    ::close(held);
    ::unlink(fifo.c_str());
    EXPECT_EQ(failure, "");
    EXPECT_EQ(bank, expected);
  }
}

TEST_F(MemoryFile, TwentySevenFieldsAreReadAndNoMore) {
  putFile(path("27"), countingBank(27));
  EXPECT_EQ(readBank(path("27")), countingValues());
  // A 28th line, and anything after it, is never looked at.
  putFile(path("28"), countingBank(28) + "not a number at all\r\n");
  EXPECT_EQ(readBank(path("28")), countingValues());
}

TEST_F(MemoryFile, ShortBanksFailAtTheEndOfTheFile) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"26 lines", countingBank(26)},
      {"26 lines ended by line feeds alone", countingBank(26, "\n")},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    putFile(path("BANK"), c.bytes);
    EXPECT_EQ(FailureOf([&] { readBank(path("BANK")); }), "Input past end of file") << c.name;
  }
}

TEST_F(MemoryFile, ValuesAreStoredAsReadWhateverTheirRange) {
  std::string bytes = "-3\r\n45\r\n30.5\r\n14.2505 \r\nMHz\r\n1E39\r\n&H10\r\n";
  for (int k = 8; k <= 27; ++k) bytes += "7\r\n";
  putFile(path("BANK"), bytes);
  const Bank bank = readBank(path("BANK"));
  EXPECT_EQ(bank[0], -3.0f);
  EXPECT_EQ(bank[1], 45.0f);
  EXPECT_EQ(bank[2], 30.5f);
  EXPECT_EQ(bank[3], 14.2505f);  // the blank before the line end takes the line end with it
  EXPECT_EQ(bank[4], 0.0f);
  EXPECT_EQ(bank[5], FLT_MAX);  // too large for a single: the largest single
  EXPECT_EQ(bank[6], 16.0f);
  EXPECT_EQ(bank[7], 7.0f);
  EXPECT_EQ(bank[26], 7.0f);
}

TEST_F(MemoryFile, MissingFilesAndDirectoriesFailWithTheirMessages) {
  EXPECT_EQ(FailureOf([&] { readBank(path("missing")); }), "File not found");
  EXPECT_EQ(FailureOf([&] { readBank(path("nodir/BANK")); }), "Path not found");
  EXPECT_EQ(FailureOf([&] { readBank(dir_.str()); }), "Path/File access error");
}

// The bytes this process has read from files so far.
long long bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

TEST_F(MemoryFile, AGigabyteBankCostsNoMoreThanItsFirstLines) {
  putFile(path("BIG"), countingBank(27));
  ASSERT_EQ(::truncate(path("BIG").c_str(), 1LL << 30), 0);  // a sparse tail of zero bytes
  const long long before = bytesRead();
  ASSERT_GE(before, 0) << "no /proc/self/io";
  EXPECT_EQ(readBank(path("BIG")), countingValues());
  EXPECT_LT(bytesRead() - before, 64 * 1024);
}

TEST_F(MemoryFile, EntriesAreWrittenAsTypedEachWithCrLf) {
  BankWriter bank(path("BANK"));
  for (const char* entry : {"14.2505", "7.05", "  3.7", "", "EG...14.2505"}) bank.writeEntry(entry);
  for (int k = 6; k <= 27; ++k) bank.writeEntry("28.5");
  bank.finish();
  EXPECT_EQ(fileBytes(path("BANK")), exampleBank());
}

TEST_F(MemoryFile, AnUnfinishedBankLeavesTheOldOneWhole) {
  putFile(path("BANK"), exampleBank());
  {
    BankWriter bank(path("BANK"));
    bank.writeEntry("7");
    EXPECT_EQ(fileBytes(path("BANK")), exampleBank());
  }
  EXPECT_EQ(fileBytes(path("BANK")), exampleBank());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// A directory that takes no new file: the old bank stays whole until the
// last entry, then is rewritten in place, and the shorter new bank leaves
// nothing of the old one behind it.
TEST_F(MemoryFile, ABankRewrittenInPlaceInAReadOnlyDirectoryIsTheNewBankAlone) {
  const fs::path shut = dir_ / "shut";
  fs::create_directory(shut);
  putFile(shut / "BANK", exampleBank());
  ASSERT_EQ(::chmod(shut.c_str(), 0555), 0);
  std::string failure, halfWay;
  {
    PermissionChecks asAUser;
    failure = FailureOf([&] {
      BankWriter bank(shut / "BANK");
      for (int k = 1; k <= 27; ++k) bank.writeEntry("7");
      halfWay = fileBytes(shut / "BANK");
      bank.finish();
    });
  }
  ASSERT_EQ(::chmod(shut.c_str(), 0755), 0);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(halfWay, exampleBank()) << "the old bank was touched before the last entry";
  EXPECT_EQ(fileBytes(shut / "BANK"), kSevens);
  EXPECT_EQ(namesIn(shut), std::vector<std::string>{"BANK"});
}

// A shared directory, sticky as /tmp is, that belongs to another user, and
// that user's bank, which anyone may write but only its owner may replace:
// the new bank cannot take the old one's place. The failure is reported, and
// the directory holds exactly the files it held, the old bank unchanged.
TEST_F(MemoryFile, AReplacementThatCannotTakeTheOldBanksPlaceLeavesTheDirectoryAsItWas) {
  constexpr uid_t kOther = 4242;
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  putFile(shared / "BANK", exampleBank());
  putFile(shared / "NOTES", "73\r\n");
  if (::chown(shared.c_str(), kOther, kOther) != 0) GTEST_SKIP() << "needs root to give files away";
  ASSERT_EQ(::chown((shared / "BANK").c_str(), kOther, kOther), 0);
  ASSERT_EQ(::chmod((shared / "BANK").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::vector<std::string> before = namesIn(shared);
  std::string failure;
  {
    PermissionChecks asAUser(PermissionChecks::Owners::Checked);
    failure = WriteSevens(shared / "BANK");
  }
  EXPECT_EQ(failure, "Permission denied");
  EXPECT_EQ(fileBytes(shared / "BANK"), exampleBank());
  EXPECT_EQ(namesIn(shared), before);
}

// A bank is a file: a name that is a FIFO, even one with a reader, is
// refused before the first entry, the reader gets nothing, and the FIFO
// stays a FIFO.
TEST_F(MemoryFile, ABankNamedAsAFifoIsRefusedAndItsReaderGetsNothing) {
  ASSERT_EQ(::mkfifo(path("PIPE").c_str(), 0600), 0);
  const int reader = ::open(path("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(FailureOf([&] { BankWriter bank(path("PIPE")); }), "Path/File access error");
  char buffer[256];
  EXPECT_LE(::read(reader, buffer, sizeof buffer), 0);
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(path("PIPE")));
  EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"PIPE"});
}

// A bank may take any name the file system takes: the temporary file it is
// written to first has a short name of its own, so a name of 255 bytes works.
TEST_F(MemoryFile, ANameAsLongAsTheFileSystemTakesHoldsABank) {
  for (std::size_t length : {200u, 248u, 254u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = path(std::string(length, 'b'));
    BankWriter bank(name);
    for (const char* entry : {"14.2505", "7.05", "  3.7", "", "EG...14.2505"})
      bank.writeEntry(entry);
    for (int k = 6; k <= 27; ++k) bank.writeEntry("28.5");
    ASSERT_EQ(FailureOf([&] { bank.finish(); }), "");
    EXPECT_EQ(fileBytes(name), exampleBank());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
    fs::remove(name);
  }
}

// A name the file system refuses fails before the first entry, and leaves nothing.
TEST_F(MemoryFile, ANameTooLongForTheFileSystemFailsAtOnce) {
  EXPECT_EQ(FailureOf([&] { BankWriter bank(path(std::string(256, 'b'))); }), "Bad file name");
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// A bank that is not finished leaves no file where there was none.
TEST_F(MemoryFile, AnUnfinishedNewBankLeavesNoFile) {
  {
    BankWriter bank(path("BANK"));
    bank.writeEntry("7");
  }
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// Some editors start a UTF-8 text with the byte-order mark EF BB BF; at the
// very start of a bank it is skipped, anywhere else it is text like any other.
TEST_F(MemoryFile, AByteOrderMarkIsSkippedAtTheStartOnly) {
  const std::string mark = "\xEF\xBB\xBF";
  Bank example{14.2505f, 7.05f, 3.7f, 0.0f, 0.0f};
  for (int k = 6; k <= 27; ++k) example[size_t(k - 1)] = 28.5f;
  Bank secondMarked = example;
  secondMarked[1] = 0.0f;  // "\xEF\xBB\xBF" + "7.05" is no number
  Bank firstCut = example;
  firstCut[0] = 0.0f;  // half a mark is no mark
  struct Case {
    const char* what;
    std::string bytes;
    Bank bank;
  };
  const std::string rest = exampleBank().substr(9);  // after line 1, "14.2505" CR LF
  const Case cases[] = {
      {"marked", mark + exampleBank(), example},
      {"unmarked", exampleBank(), example},
      {"marked twice", mark + mark + exampleBank(), firstCut},
      {"half a mark", "\xEF\xBB" + exampleBank(), firstCut},
      {"a mark on line 2", "14.2505\r\n" + mark + rest, secondMarked},
  };
  for (const Case& c : cases) {
    putFile(path("BANK"), c.bytes);
    EXPECT_EQ(readBank(path("BANK")), c.bank) << c.what;
  }
  // A file of the mark alone holds no field.
  putFile(path("BANK"), mark);
  EXPECT_EQ(FailureOf([&] { readBank(path("BANK")); }), "Input past end of file");
}

}  // namespace
