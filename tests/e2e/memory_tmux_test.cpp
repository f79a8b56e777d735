// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window in a real terminal: a bank made through its dialogue,
// loaded, and one memory recalled to the line; and a dialogue cut off by a
// signal half-way, which leaves the old bank as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/frequency_display.h"
#include "support/glyphs.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using harness::PtyLine;
using testing_support::foldUtf8;
using testing_support::ProgramInTmux;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

std::string fileBytes(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class MemoryInTerminal : public ::testing::Test {
 protected:
  // Waits for the frequency box titled with the number text of k, " 1" to " 27".
  static bool waitForFrequencyBox(TmuxSession& tmux, int k) {
    const std::string title = "- " + std::to_string(k) + "-";
    return tmux.waitFor([&](const std::vector<std::string>& rows) {
      return foldUtf8(rows[5]).find(title) != std::string::npos;
    });
  }
  // Opens the memory window from the main window's "Memory Window" button.
  static void openMemoryWindow(TmuxSession& tmux) {
    tmux.click(20, 57);
    ASSERT_TRUE(tmux.waitForText("Make New Memory File"));
  }

  harness::TempDir dir_{"e2e-memory"};
};

TEST_F(MemoryInTerminal, ABankIsMadeLoadedAndRecalled) {
  PtyLine line;
  ProgramInTmux program(line, {.cwd = dir_.path()});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  openMemoryWindow(tmux);

  tmux.click(3, 13);  // "Make New Memory File"
  ASSERT_TRUE(tmux.waitForText("INPUT FILE NAME"));
  tmux.sendText("BANK1");
  tmux.sendKeys({"Enter"});
  for (int k = 1; k <= 27; ++k) {
    ASSERT_TRUE(waitForFrequencyBox(tmux, k)) << testing_support::joinRows(tmux.screen());
    if (k == 1) tmux.sendText("14.2505");
    if (k == 2) tmux.sendText("7.05");
    tmux.sendKeys({"Enter"});  // from memory 3 on, the example text stays
  }
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return rows[5].find("27") == std::string::npos;
  }));
  std::string expected = "14.2505\r\n7.05\r\n";
  for (int k = 3; k <= 27; ++k) expected += "EG...14.2505\r\n";
  EXPECT_EQ(fileBytes(dir_ / "BANK1"), expected);

  tmux.click(3, 65);  // "Load File To Memories"
  ASSERT_TRUE(tmux.waitForText("FILE NAME TO OPEN?"));
  tmux.sendText("BANK1");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return foldUtf8(rows[6]).substr(15, 12) == " 14.2505    " &&
           foldUtf8(rows[8]).substr(15, 12) == " 7.05       " &&
           foldUtf8(rows[10]).substr(15, 12) == " 0          ";
  })) << testing_support::joinRows(tmux.screen());

  tmux.click(8, 9);  // "Memory 2"
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}));

  tmux.click(3, 38);  // "Return to main window"
  EXPECT_TRUE(testing_support::showsFrequency(tmux, "14.25"));
  tmux.sendKeys({"C-q"});
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(program.waitExit(), 0);
}

// A bank typed in an editor here, its lines ended by line feeds alone, loads
// as the program's own banks do: every memory from its line.
TEST_F(MemoryInTerminal, ABankWithLineFeedsAloneLoadsLineByLine) {
  std::string bank = "14.2505\n7.05\n  3.7\n\nEG...14.2505\n";
  for (int k = 6; k <= 27; ++k) bank += "28.5\n";
  { std::ofstream(dir_ / "EDITED", std::ios::binary) << bank; }
  PtyLine line;
  ProgramInTmux program(line, {.cwd = dir_.path()});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  openMemoryWindow(tmux);

  tmux.click(3, 65);  // "Load File To Memories"
  ASSERT_TRUE(tmux.waitForText("FILE NAME TO OPEN?"));
  tmux.sendText("EDITED");
  tmux.sendKeys({"Enter"});
  // Memories 1 to 4 in the first column, 18 at the foot of the second, 27 of the third.
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return foldUtf8(rows[6]).substr(15, 12) == " 14.2505    " &&
           foldUtf8(rows[8]).substr(15, 12) == " 7.05       " &&
           foldUtf8(rows[10]).substr(15, 12) == " 3.7        " &&
           foldUtf8(rows[12]).substr(15, 12) == " 0          " &&
           foldUtf8(rows[22]).substr(40, 13) == " 28.5        " &&
           foldUtf8(rows[22]).substr(66, 12) == " 28.5       ";
  })) << testing_support::joinRows(tmux.screen());

  tmux.click(22, 59);  // "Memory 27"
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x00, 0x85, 0x02, 0x0A, 0x0D}))
      << testing_support::joinRows(tmux.screen());
}

TEST_F(MemoryInTerminal, ASignalHalfWayThroughANewBankLeavesTheOldOneWhole) {
  const std::string old = "14.2505\r\n7.05\r\n";
  { std::ofstream(dir_ / "BANK", std::ios::binary) << old; }
  PtyLine line;
  ProgramInTmux program(line, {.cwd = dir_.path()});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  openMemoryWindow(tmux);
  tmux.click(3, 13);
  ASSERT_TRUE(tmux.waitForText("INPUT FILE NAME"));
  tmux.sendText("BANK");
  tmux.sendKeys({"Enter"});
  for (int k = 1; k <= 5; ++k) {
    ASSERT_TRUE(waitForFrequencyBox(tmux, k));
    tmux.sendText("3.5");
    tmux.sendKeys({"Enter"});
  }
  ASSERT_TRUE(waitForFrequencyBox(tmux, 6));
  const pid_t pid = program.pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(program.waitExit(), 128 + SIGTERM);
  EXPECT_EQ(fileBytes(dir_ / "BANK"), old);
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"BANK"}));
}

// In the C locale a name typed beyond ASCII still names the file by the bytes
// the terminal sent (shown as '?'), so the bank it names can be loaded again.
TEST_F(MemoryInTerminal, ANameTypedInTheCLocaleKeepsItsBytes) {
  const std::string name = "b\xc3\xa4nk_\xc3\xbc";  // "bänk_ü" in UTF-8
  PtyLine line;
  ProgramInTmux program(line, {.env = {{"LANG", "C"}, {"LC_ALL", "C"}}, .cwd = dir_.path()});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  openMemoryWindow(tmux);
  tmux.click(3, 13);  // "Make New Memory File"
  ASSERT_TRUE(tmux.waitForText("INPUT FILE NAME"));
  tmux.sendText(name);
  ASSERT_TRUE(tmux.waitForText("b??nk_??")) << testing_support::joinRows(tmux.screen());
  tmux.sendKeys({"Enter"});
  for (int k = 1; k <= 27; ++k) {
    // Without UTF-8 the frames are the terminal's line-drawing set, which
    // tmux gives back as its letters: 'q' for a horizontal line.
    const std::string title = "q " + std::to_string(k) + "q";
    ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>& rows) {
      return rows[5].find(title) != std::string::npos;
    })) << testing_support::joinRows(tmux.screen());
    if (k == 1) tmux.sendText("7.05");
    tmux.sendKeys({"Enter"});
  }
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return rows[5].find("27") == std::string::npos;
  }));
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{name}));

  tmux.click(3, 65);  // "Load File To Memories"
  ASSERT_TRUE(tmux.waitForText("FILE NAME TO OPEN?"));
  tmux.sendText(name);
  tmux.sendKeys({"Enter"});
  tmux.click(6, 9);  // "Memory 1", now 7.05
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}))
      << testing_support::joinRows(tmux.screen());
}

}  // namespace
