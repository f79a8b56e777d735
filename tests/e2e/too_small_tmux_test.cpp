// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal too small for the screen: the notice shows, and what is typed or
// clicked meanwhile reaches none of the controls it hides. Once the terminal
// is 80 x 25 again the main window is back as it was, and works.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using testing_support::joinRows;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kNotice = "The terminal is 70 x 20; ft757 needs 80 x 25: please enlarge it";

// ft757 in tmux, whose window the test resizes and asks for its bell.
class SmallTerminal : public testing::Test {
 protected:
  bool bellRang() {
    const std::vector<std::string> flag =
        program_.tmux().command({"display-message", "-p", "-t", "0", "#{window_bell_flag}"});
    return !flag.empty() && flag[0] == "1";
  }

  harness::PtyLine line_;
  testing_support::ProgramInTmux program_{line_};
};

TEST_F(SmallTerminal, InputWhileTheNoticeShowsIsDropped) {
  ASSERT_TRUE(program_.started());
  TmuxSession& tmux = program_.tmux();
  const std::vector<std::string> whole = tmux.screen();
  ASSERT_FALSE(bellRang());

  program_.resize(70, 20);
  ASSERT_TRUE(tmux.waitForText(kNotice)) << joinRows(tmux.screen());
  // Tab and Enter would press "RETURN TO DOS", the click "UP 10 Hz" (screen
  // row 6, column 47), Ctrl+D would open the direct entry's input box.
  tmux.sendKeys({"Tab", "Enter"});
  tmux.click(6, 47);
  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>&) { return bellRang(); }))
      << "the dropped input never rang the bell";

  program_.resize(80, 25);
  EXPECT_TRUE(tmux.waitFor([&](const std::vector<std::string>& rows) { return rows == whole; }))
      << "expected the main window as before:\n"
      << joinRows(whole) << "got:\n"
      << joinRows(tmux.screen());
  EXPECT_FALSE(tmux.exitStatus().has_value()) << "the program ended";
  EXPECT_TRUE(line_.readAll().empty()) << "a block went to the radio";

  // And it takes input again.
  tmux.sendKeys({"C-q"});
  EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(program_.waitExit(), 0);
}

}  // namespace
