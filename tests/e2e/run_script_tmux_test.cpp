// SPDX-License-Identifier: GPL-3.0-or-later
// What scripts/run does once the program is built, tried as a new user
// would, from the clone: the program runs in a directory of its own under
// the user's state directory, so that what it writes is kept there and never
// lands in the clone; at the end the exit code, the stand-in radio's summary,
// its last ten blocks and where its whole log is stay on the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "support/frequency_display.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::joinRows;
using testing_support::TmuxSession;

const fs::path kClone = fs::path(FT757_SOURCE_DIR).parent_path();

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every run of blanks made one: a line the terminal wrapped reads whole.
std::string Folded(const std::string& text) {
  std::string folded;
  for (char c : text)
    if (c != ' ' || folded.empty() || folded.back() != ' ') folded += c;
  return folded;
}

bool Shows(const std::vector<std::string>& rows, const std::string& text) {
  std::string all;
  for (const std::string& row : rows) all += row;
  return Folded(all).find(Folded(text)) != std::string::npos;
}

TEST(RunScript, KeepsItsFilesOutOfTheCloneAndEndsWithASummary) {
  harness::TempDir home("run-script-home");
  const std::set<std::string> before = Entries(kClone);
  TmuxSession tmux("bash '" + (kClone / "scripts/run-built").string() + "' '" + FT757_BINARY +
                       "' '" + FT757_RADIO_BINARY + "'",
                   {{"HOME", home.str()}, {"XDG_STATE_HOME", ""}, {"COM2", ""}, {"GAMEPORT", ""}},
                   kClone.string());
  const fs::path place = home / ".local/state/ft757/run";
  ASSERT_TRUE(testing_support::showsFrequency(tmux, "14.25")) << joinRows(tmux.screen());

  // Twelve steps up, then a typed frequency, which QSY.DAT keeps.
  // Each step's block reaches the log (the display may show a step of a
  // single's sum as no change).
  auto blocksLogged = [&] {
    std::istringstream log(Text(place / "radio.log"));
    int lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    return lines - 1;  // the first line says where the radio listens
  };
  for (int step = 1; step <= 12; ++step) {
    tmux.click(6, 47);  // "UP 10 Hz"
    ASSERT_TRUE(harness::WaitUntil([&] { return blocksLogged() == 2 + step; }))
        << "step " << step << "\n"
        << joinRows(tmux.screen());
  }
  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitForText(" QSY FREQUENCY ")) << joinRows(tmux.screen());
  tmux.sendText("7.1");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(testing_support::showsFrequency(tmux, "7.1")) << joinRows(tmux.screen());
  tmux.sendKeys({"C-q"});
  ASSERT_EQ(tmux.waitExit(), 0) << joinRows(tmux.screen());

  const std::vector<std::string> rows = tmux.screen();
  // The shell's screen: the place said before the program started, the end after it.
  EXPECT_TRUE(Shows(rows, "ft757 runs in " + place.string() +
                              ": the banks and QSY.DAT made there are kept for the next run."))
      << joinRows(rows);
  EXPECT_TRUE(Shows(rows, "ft757 ended with exit code 0.")) << joinRows(rows);
  EXPECT_TRUE(Shows(rows, "  end: 16 blocks received, 0 faults; VFO A 7.10000 MHz"))
      << joinRows(rows);
  // The last ten of the sixteen: from the fifth step on.
  EXPECT_FALSE(Shows(rows, "  14.25004 MHz  set frequency")) << joinRows(rows);
  EXPECT_TRUE(Shows(rows, "  14.25005 MHz  set frequency")) << joinRows(rows);
  EXPECT_TRUE(Shows(rows, "  7.10000 MHz  set frequency")) << joinRows(rows);
  EXPECT_TRUE(Shows(rows, "  7.10000 MHz  dial lock toggled")) << joinRows(rows);
  EXPECT_TRUE(Shows(rows, "Its whole log: " + (place / "radio.log").string())) << joinRows(rows);

  EXPECT_EQ(Text(place / "QSY.DAT"), "7.1\r\n");
  EXPECT_NE(Text(place / "radio.log").find("end: 16 blocks received"), std::string::npos);
  EXPECT_EQ(Entries(kClone), before) << "the run left files in the clone";
}

}  // namespace
