// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal too small for the screen: the notice shows, and what is typed or
// clicked meanwhile reaches none of the controls it hides. Once the terminal
// is 80 x 25 again the main window is back as it was, and works.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using harness::PtyLine;
using harness::runCapture;
using testing_support::joinRows;
using testing_support::TmuxClient;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kNotice = "The terminal is 70 x 20; ft757 needs 80 x 25: please enlarge it";

// ft757 in tmux, with the path of the tmux server's socket written down so
// that the test can resize the window and ask for its flags.
class SmallTerminal : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ft757-small-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    tmux_ = std::make_unique<TmuxSession>(
        "echo \"$TMUX\" > " + (dir_ / "tmux").string() + "; " + FT757_BINARY,
        std::map<std::string, std::string>{{"COM2", line_.slavePath()}}, dir_.string());
  }
  void TearDown() override {
    tmux_.reset();
    fs::remove_all(dir_);
  }

  // A command on the session's own server.
  std::string control(const std::vector<std::string>& args) {
    std::string env;
    std::ifstream(dir_ / "tmux") >> env;
    std::vector<std::string> argv = TmuxClient(env.substr(0, env.find(',')));
    argv.insert(argv.end(), args.begin(), args.end());
    return runCapture(argv);
  }
  void resize(int cols, int rows) {
    control({"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  }
  bool bellRang() {
    return control({"display-message", "-p", "-t", "0", "#{window_bell_flag}"}).rfind("1", 0) == 0;
  }

  PtyLine line_;
  fs::path dir_;
  std::unique_ptr<TmuxSession> tmux_;
};

TEST_F(SmallTerminal, InputWhileTheNoticeShowsIsDropped) {
  TmuxSession& tmux = *tmux_;
  ASSERT_EQ(line_.read(12).size(), 12u);
  ASSERT_TRUE(tmux.waitForText("Frequency is  14.25  MHz"));
  const std::vector<std::string> whole = tmux.screen();
  ASSERT_FALSE(bellRang());

  resize(70, 20);
  ASSERT_TRUE(tmux.waitForText(kNotice)) << joinRows(tmux.screen());
  // Tab and Enter would press "RETURN TO DOS", the click "UP 10 Hz" (screen
  // row 6, column 47), Ctrl+D would open the direct entry's input box.
  tmux.sendKeys({"Tab", "Enter"});
  tmux.click(6, 47);
  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>&) { return bellRang(); }))
      << "the dropped input never rang the bell";

  resize(80, 25);
  EXPECT_TRUE(tmux.waitFor([&](const std::vector<std::string>& rows) { return rows == whole; }))
      << "expected the main window as before:\n"
      << joinRows(whole) << "got:\n"
      << joinRows(tmux.screen());
  EXPECT_FALSE(tmux.exitStatus().has_value()) << "the program ended";
  EXPECT_TRUE(line_.readAll().empty()) << "a block went to the radio";

  // And it takes input again.
  tmux.sendKeys({"C-q"});
  EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(tmux.waitExit(), 0);
}

}  // namespace
