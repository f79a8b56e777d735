// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal misbehaving under the program: made smaller than 80 x 25 in
// the middle of a dialogue or a text screen, and a burst of ten thousand keys
// and mouse reports at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/faults_support.h"
#include "harness/temp_dir.h"
#include "support/program_in_tmux.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using testing_support::Com2;
using testing_support::FileBytes;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::TmuxSession;

constexpr const char* kNotice = "The terminal is 70 x 20; ft757 needs 80 x 25: please enlarge it";

bool Answer(TmuxSession& tmux, const char* prompt, const char* answer) {
  if (!tmux.waitForText(prompt)) return false;
  tmux.sendText(answer);
  tmux.sendKeys({"Enter"});
  return true;
}

// A place that shows the same screen for as long as nothing is typed, how
// to get there from the main window, and how to see that it still works.
struct Place {
  const char* name;
  std::function<bool(TmuxSession&)> reach;
  std::function<bool(TmuxSession&)> works;
};

void PrintTo(const Place& p, std::ostream* os) {
  *os << p.name;
}

const Place kPlaces[] = {
    {"InputBox",
     [](TmuxSession& tmux) {
       tmux.sendKeys({"C-d"});
       return tmux.waitForText(" QSY FREQUENCY ");
     },
     [](TmuxSession& tmux) {
       tmux.sendText("7.05");
       tmux.sendKeys({"Enter"});
       return tmux.waitForText("Frequency is  7.05  MHz");
     }},
    {"SignalMeter",
     [](TmuxSession& tmux) {
       testing_support::Click(tmux, testing_support::kSignalMeterButton);
       return tmux.waitForText("FT757 SIGNAL METER");
     },
     [](TmuxSession& tmux) {
       tmux.sendText("x");
       return tmux.waitForText("Frequency is  14.25  MHz");
     }},
    {"BandScanPaused",
     [](TmuxSession& tmux) {
       testing_support::Click(tmux, testing_support::kBandScanButton);
       if (!Answer(tmux, "LOWER Frequency", "7") || !Answer(tmux, "UPPER Frequency", "7.3") ||
           !Answer(tmux, "STEP Spaceing", ".1") || !tmux.waitForText("Scanning Frequency>>>>>"))
         return false;
       tmux.sendText(" ");  // paused, the screen stays as it is
       return true;
     },
     [](TmuxSession& tmux) {
       tmux.sendText("S");
       return tmux.waitForText("Frequency is  14.25  MHz");
     }},
};

class TooSmall : public testing::TestWithParam<Place> {};

TEST_P(TooSmall, ShowsTheNoticeAndComesBackWholeWhenEnlarged) {
  const Place& place = GetParam();
  TempDir lineDir("faults-small-line");
  std::ofstream(lineDir / "com2") << "";
  ProgramInTmux program(Com2::File(lineDir / "com2"));
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  ASSERT_TRUE(place.reach(tmux)) << joinRows(tmux.screen());
  // Settled: the same screen twice, a moment apart.
  std::vector<std::string> whole;
  ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>& rows) {
    const bool same = rows == whole;
    whole = rows;
    return same;
  }));

  program.resize(70, 20);
  ASSERT_TRUE(tmux.waitForText(kNotice)) << joinRows(tmux.screen());
  program.resize(80, 25);
  EXPECT_TRUE(tmux.waitFor([&](const std::vector<std::string>& rows) { return rows == whole; }))
      << "expected the screen as before:\n"
      << joinRows(whole) << "got:\n"
      << joinRows(tmux.screen());
  EXPECT_TRUE(place.works(tmux)) << joinRows(tmux.screen());
  EXPECT_FALSE(program.waitExit(std::chrono::milliseconds(0)).has_value()) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(Places, TooSmall, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) {
                           return std::string(info.param.name);
                         });

// Mouse reports the input box takes and does nothing with: clicks on its
// prompt and outside it, other buttons, the wheel, motion; SGR and X10.
std::vector<std::string> IdleReports() {
  const auto x10 = [](int button, int row, int col) {
    return std::string("\x1b[M") + char(32 + button) + char(33 + col) + char(33 + row);
  };
  return {
      "\x1b[<0;22;9M",   "\x1b[<0;22;9m",    // left on the prompt
      "\x1b[<0;2;2M",    "\x1b[<0;2;2m",     // left outside the box
      "\x1b[<2;30;17M",  "\x1b[<2;30;17m",   // right on the entry field
      "\x1b[<64;30;17M", "\x1b[<35;31;17M",  // the wheel and motion over it
      x10(0, 8, 21),     x10(3, 8, 21),      // X10, left on the prompt
  };
}

TEST(Burst, TenThousandKeysAndMouseReportsAreTakenWithoutLoss) {
  TempDir lineDir("faults-burst-line");
  std::ofstream(lineDir / "com2") << "";
  ProgramInTmux program(Com2::File(lineDir / "com2"));
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  const fs::path& dir = program.dir();
  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitForText(" QSY FREQUENCY ")) << joinRows(tmux.screen());

  // 9000 printable characters, after each nine a mouse report: 10000 in all.
  // The text reads as 14.25, so it is accepted and goes to the file whole.
  const std::vector<std::string> reports = IdleReports();
  std::string typed = "14.25x";
  std::vector<std::string> burst = {typed};
  for (int i = 0; typed.size() < 9000; ++i) {
    const char c = char(0x20 + i % 95);
    typed += c;
    burst.push_back(std::string(1, c));
    if (typed.size() % 9 == 0) burst.push_back(reports[(typed.size() / 9) % reports.size()]);
  }
  burst.push_back("\r");
  // In pieces that tmux takes as one command each, never cutting a report:
  // a terminal writes each one whole.
  std::string piece;
  for (const std::string& item : burst) {
    if (piece.size() + item.size() > 1024) tmux.sendBytes(std::exchange(piece, ""));
    piece += item;
  }
  tmux.sendBytes(piece);

  EXPECT_TRUE(tmux.waitFor(
      [&](const std::vector<std::string>&) { return FileBytes(dir / "QSY.DAT") == typed + "\r\n"; },
      std::chrono::seconds(60)))
      << "QSY.DAT holds " << FileBytes(dir / "QSY.DAT").size() << " bytes\n"
      << joinRows(tmux.screen());
  EXPECT_TRUE(tmux.waitForText("Frequency is  14.25  MHz")) << joinRows(tmux.screen());
  EXPECT_FALSE(program.waitExit(std::chrono::milliseconds(0)).has_value()) << "the program ended";
}

}  // namespace
