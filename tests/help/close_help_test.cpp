// SPDX-License-Identifier: GPL-3.0-or-later
// "CLOSE HELP": the help panel goes, the main panel comes back with its
// buttons and the frequency display, and the panel starts cleared next time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cat/ft757_controls.h"
#include "help/expected_panels.h"
#include "help/help_panel_fixture.h"
#include "support/golden_screen.h"

namespace {

using testing_support::Bytes;
using testing_support::Framed;
using testing_support::HelpPanelTest;

class CloseHelp : public HelpPanelTest {
 protected:
  void closeHelp() {
    driver_.click(form(), ft757_form::Command28);
    driver_.run();
  }
};

TEST_F(CloseHelp, BringsBackTheMainPanelAsItWasAtStartUp) {
  choose(ft757_form::memTOGGLEHLP);
  closeHelp();

  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
  EXPECT_TRUE(testing_support::MatchesGolden(driver_.terminal().shown(), "main_window"));

  // The buttons work again.
  EXPECT_EQ(press(ft757_form::Command15), (Bytes{0x01, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_EQ(display(), displayOf("14.25001"));
}

TEST_F(CloseHelp, TheDisplayShowsAFrequencyEnteredWhileTheHelpShowed) {
  choose(ft757_form::menABOUT);
  driver_.ctrl('D');
  driver_.type("7.05");
  driver_.key("\r");
  driver_.run();
  EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}));
  closeHelp();
  EXPECT_EQ(display(), displayOf("7.05"));
}

TEST_F(CloseHelp, TheNotePadKeepsWhatWasTypedIntoIt) {
  driver_.click(form(), ft757_form::Text1);
  driver_.type("CQ DX");
  driver_.run();
  const std::string typed = driver_.text(8, 4, 34);
  ASSERT_NE(typed.find("CQ DX"), std::string::npos) << typed;
  choose(ft757_form::memSTEPFREQHLP);
  closeHelp();
  EXPECT_EQ(driver_.text(8, 4, 34), typed);
}

TEST_F(CloseHelp, ThePanelShownAgainStartsCleared) {
  choose(ft757_form::memGENNRALHLP);
  closeHelp();
  choose(ft757_form::menKBDHLP);
  // Row 13 no longer keeps the t that "General" left there.
  EXPECT_EQ(topicRows(), Framed(testing_support::kFreqViaKeyboard));
  EXPECT_EQ(driver_.text(21, 35, 5), "CLOSE");
}

}  // namespace
