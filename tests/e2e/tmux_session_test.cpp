// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal the end-to-end tests drive: a burst of any length reaches the
// pane whole, and a command tmux refuses fails the test with tmux's reason
// rather than letting it wait out its timeout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "harness/temp_dir.h"
#include "support/tmux_session.h"

namespace {

using harness::TempDir;
using testing_support::joinRows;
using testing_support::TmuxSession;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the callable threw, or an empty text when it threw nothing.
template <typename F>
std::string Refusal(F&& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// Every byte value 32 times over: 8192 bytes, far more words than tmux takes
// on one command line, and more than its command message holds.
TEST(TmuxSession, ABurstOfAnyLengthReachesThePaneWholeAndInOrder) {
  TempDir dir("tmux-burst");
  std::string burst;
  for (int round = 0; round < 32; ++round)
    for (int b = 0; b < 256; ++b) burst += char(b);
  const std::filesystem::path got = dir / "got";
  // A raw terminal, so that no byte is taken as a signal, an edit or flow control.
  TmuxSession tmux("stty raw -echo -iexten && echo ready && head -c " +
                   std::to_string(burst.size()) + " > '" + got.string() + "'");
  ASSERT_TRUE(tmux.waitForText("ready")) << joinRows(tmux.screen());
  tmux.sendBytes(burst);
  ASSERT_TRUE(tmux.waitExit().has_value()) << "got " << FileBytes(got).size() << " bytes";
  EXPECT_TRUE(FileBytes(got) == burst) << "got " << FileBytes(got).size() << " bytes, not as sent";
}

TEST(TmuxSession, ARefusedCommandThrowsWithTheCommandAndTmuxsMessage) {
  TmuxSession tmux("echo ready");
  ASSERT_TRUE(tmux.waitForText("ready")) << joinRows(tmux.screen());

  const std::string unknown = Refusal([&] { tmux.command({"no-such-command", "-t", "0"}); });
  EXPECT_NE(unknown.find("no-such-command -t 0"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("unknown command"), std::string::npos) << unknown;

  // With the server gone, every command is refused; a burst's refusal names
  // its send-keys command. The session still ends without a throw.
  tmux.command({"kill-server"});
  const std::string gone = Refusal([&] { tmux.sendBytes("\x1b[<0;1;1M"); });
  EXPECT_NE(gone.find("send-keys -t 0 -H 1b 5b 3c 30"), std::string::npos) << gone;
  EXPECT_NE(gone.find("exit code 1"), std::string::npos) << gone;
  EXPECT_NE(Refusal([&] { tmux.screen(); }).find("capture-pane"), std::string::npos);
}

}  // namespace
