// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer in a real terminal: a mouse report clicks a button, the
// keyboard opens menus (Alt as Esc and a letter, and F10), Ctrl+C is a key.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

namespace {

using testing_support::TmuxSession;

bool anyRowHas(const std::vector<std::string>& rows, const std::string& text) {
  for (const auto& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

TEST(FormsInTmux, MouseClicksAButtonAndTheKeyboardDrivesTheMenus) {
  // The shell says how the program ended, and stays so that tmux reads it:
  // a pane that dies at once may lose its last output and its exit status.
  TmuxSession tmux("sh -c '" + std::string(TEST_PROGRAMS_DIR) +
                   "/forms_demo; echo \"exit code $?\"; exec sleep 60'");
  ASSERT_TRUE(tmux.waitForText("ready"));
  auto rows = tmux.screen();
  EXPECT_NE(rows[0].find("ZANTH's YAESU QUORVEX CONTROLLER"), std::string::npos);
  EXPECT_EQ(rows[1].find(" File  Quit  Help  About "), 3u);  // after the frame's three bytes

  // "UP 10 Hz" stands at screen row 6, columns 41 to 54.
  tmux.click(6, 47);
  ASSERT_TRUE(tmux.waitForText("clicked Command15"));

  // Alt+H as the terminal sends it: Esc and the letter.
  tmux.sendBytes("\x1bh");
  ASSERT_TRUE(tmux.waitForText("Stepped Freq. Control"));
  tmux.sendKeys({"Down"});
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("menu memSTEPFREQHLP"));
  EXPECT_TRUE(tmux.waitFor([](const auto& r) { return !anyRowHas(r, "Toggle Switches"); }));

  // Ctrl+C reaches the program as its shortcut, not as a signal.
  tmux.sendKeys({"C-c"});
  ASSERT_TRUE(tmux.waitForText("menu memMAKEMEMFILE"));

  // F10 to the bar, over to "Quit", down into it: EXIT with its label.
  tmux.sendKeys({"F10"});
  tmux.sendKeys({"Right"});
  tmux.sendKeys({"Down"});
  ASSERT_TRUE(tmux.waitForText("Ctrl+Q"));
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(tmux.waitForText("exit code 0"));
}

}  // namespace
