// SPDX-License-Identifier: GPL-3.0-or-later
// The six help topics in the help panel: each topic's fifteen lines, what a
// topic leaves showing of the one before, and the panel's GotFocus printing
// the current topic again.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "cat/ft757_controls.h"
#include "help/expected_panels.h"
#include "help/help_panel_fixture.h"
#include "support/golden_screen.h"

namespace {

using testing_support::Framed;
using testing_support::HelpPanelTest;

const std::string kBlankRow(testing_support::kPanelWidth, ' ');

struct TopicCase {
  const char* item;
  const char* panel;
};
void PrintTo(const TopicCase& c, std::ostream* os) {
  *os << c.item;
}

class EachTopic : public HelpPanelTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(EachTopic, ShowsItsFifteenLinesFromRowOneOverTheHiddenMainPanel) {
  choose(GetParam().item);
  EXPECT_EQ(topicRows(), Framed(GetParam().panel));
  EXPECT_EQ(panelRow(0), kBlankRow);
  EXPECT_EQ(panelRow(16), kBlankRow);
  // Black on grey, the panel's own colours.
  for (int r = 0; r <= 16; ++r)
    for (int c = 0; c < testing_support::kPanelWidth; ++c) {
      ASSERT_EQ(panelCell(r, c).fg, 0) << r << "," << c;
      ASSERT_EQ(panelCell(r, c).bg, 7) << r << "," << c;
    }
  // The main panel and everything in it is gone: right of the help panel
  // only the form's background shows.
  for (int r = 2; r <= 23; ++r)
    EXPECT_EQ(driver_.text(r, testing_support::kRightOfPanel, 78 - testing_support::kRightOfPanel),
              std::string(size_t(78 - testing_support::kRightOfPanel), ' '))
        << "row " << r;
  EXPECT_EQ(driver_.text(21, 35, 5), "CLOSE");
  // A topic is only text: nothing goes to the radio.
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    OnAFreshPanel, EachTopic,
    ::testing::Values(TopicCase{ft757_form::menKBDHLP, testing_support::kFreqViaKeyboard},
                      TopicCase{ft757_form::memSTEPFREQHLP, testing_support::kSteppedFreqControl},
                      TopicCase{ft757_form::memMEMORYHLP, testing_support::kMemoryControl},
                      TopicCase{ft757_form::memTOGGLEHLP, testing_support::kToggleSwitches},
                      TopicCase{ft757_form::memGENNRALHLP, testing_support::kGeneral},
                      TopicCase{ft757_form::menABOUT, testing_support::kAbout}),
    [](const auto& info) { return std::string(info.param.item); });

TEST_F(HelpPanelTest, TheWholeScreenWithGeneralShowing) {
  choose(ft757_form::memGENNRALHLP);
  EXPECT_TRUE(testing_support::MatchesGolden(driver_.terminal().shown(), "help_general"));
}

// A topic printed over another: the second topic's panel, except for the rows
// where the first one's last columns still show.
struct OverCase {
  const char* name;
  const char* first;
  const char* second;
  const char* panel;                // the second topic on a fresh panel
  std::map<int, std::string> kept;  // rows that differ from it, in full
};
void PrintTo(const OverCase& c, std::ostream* os) {
  *os << c.name;
}

class TopicOverTopic : public HelpPanelTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(TopicOverTopic, LeavesShowingOnlyWhatTheSecondTopicsLinesDoNotReach) {
  const OverCase& c = GetParam();
  choose(c.first);
  choose(c.second);
  std::vector<std::string> expected = Framed(c.panel);
  for (const auto& [row, text] : c.kept) expected[size_t(row - 1)] = Framed(text).front();
  EXPECT_EQ(topicRows(), expected);
  EXPECT_EQ(panelRow(0), kBlankRow);
}

INSTANTIATE_TEST_SUITE_P(
    LastColumns, TopicOverTopic,
    ::testing::Values(
        // The 38-column lines of "Freq. via Keyboard" leave the panel's last column.
        OverCase{"GeneralThenFreqViaKeyboard",
                 ft757_form::memGENNRALHLP,
                 ft757_form::menKBDHLP,
                 testing_support::kFreqViaKeyboard,
                 {{13, "|                                      t|"}}},
        OverCase{"ToggleSwitchesThenFreqViaKeyboard",
                 ft757_form::memTOGGLEHLP,
                 ft757_form::menKBDHLP,
                 testing_support::kFreqViaKeyboard,
                 {{11, "|                                      h|"},
                  {12, "|                                      h|"},
                  {13, "|                                      e|"},
                  {14, "|                                      s|"}}},
        // Line 7 of "About" is 30 characters: columns 30 to 38 stay.
        OverCase{"FreqViaKeyboardThenAbout",
                 ft757_form::menKBDHLP,
                 ft757_form::menABOUT,
                 testing_support::kAbout,
                 {{7, "| suitable converter/interface.ile' or  |"}}},
        OverCase{"SteppedFreqControlThenAbout",
                 ft757_form::memSTEPFREQHLP,
                 ft757_form::menABOUT,
                 testing_support::kAbout,
                 {{7, "| suitable converter/interface.mmands   |"}}},
        OverCase{"ToggleSwitchesThenAbout",
                 ft757_form::memTOGGLEHLP,
                 ft757_form::menABOUT,
                 testing_support::kAbout,
                 {{7, "| suitable converter/interface.on  or of|"}}},
        OverCase{"GeneralThenAbout",
                 ft757_form::memGENNRALHLP,
                 ft757_form::menABOUT,
                 testing_support::kAbout,
                 {{7, "| suitable converter/interface.C.A.T.   |"}}},
        OverCase{"MemoryControlThenAbout",
                 ft757_form::memMEMORYHLP,
                 ft757_form::menABOUT,
                 testing_support::kAbout,
                 {}},
        // Lines of the panel's width or more, and blank lines of that width
        // below a short text, cover everything of the topic before.
        OverCase{"ToggleSwitchesThenSteppedFreqControl",
                 ft757_form::memTOGGLEHLP,
                 ft757_form::memSTEPFREQHLP,
                 testing_support::kSteppedFreqControl,
                 {}},
        OverCase{"FreqViaKeyboardThenMemoryControl",
                 ft757_form::menKBDHLP,
                 ft757_form::memMEMORYHLP,
                 testing_support::kMemoryControl,
                 {}},
        OverCase{"AboutThenGeneral",
                 ft757_form::menABOUT,
                 ft757_form::memGENNRALHLP,
                 testing_support::kGeneral,
                 {}},
        // The same topic twice: the same lines in the same places.
        OverCase{"FreqViaKeyboardTwice",
                 ft757_form::menKBDHLP,
                 ft757_form::menKBDHLP,
                 testing_support::kFreqViaKeyboard,
                 {}},
        OverCase{"SteppedFreqControlTwice",
                 ft757_form::memSTEPFREQHLP,
                 ft757_form::memSTEPFREQHLP,
                 testing_support::kSteppedFreqControl,
                 {}},
        OverCase{"MemoryControlTwice",
                 ft757_form::memMEMORYHLP,
                 ft757_form::memMEMORYHLP,
                 testing_support::kMemoryControl,
                 {}},
        OverCase{"ToggleSwitchesTwice",
                 ft757_form::memTOGGLEHLP,
                 ft757_form::memTOGGLEHLP,
                 testing_support::kToggleSwitches,
                 {}},
        OverCase{"GeneralTwice",
                 ft757_form::memGENNRALHLP,
                 ft757_form::memGENNRALHLP,
                 testing_support::kGeneral,
                 {}},
        OverCase{
            "AboutTwice", ft757_form::menABOUT, ft757_form::menABOUT, testing_support::kAbout, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An input box over the panel leaves its place blank when it closes; the
// panel's GotFocus prints the last topic chosen there again: at once when the
// focus comes back to the panel from the box, or when the user gives it the
// focus from its button.
TEST_F(HelpPanelTest, GivingThePanelTheFocusPrintsTheCurrentTopicAgain) {
  auto enterFrequency = [this] {
    driver_.ctrl('D');
    driver_.type("7.05");
    driver_.key("\r");
    driver_.run();
    EXPECT_EQ(line_.read(6), (testing_support::Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}));
  };
  choose(ft757_form::memGENNRALHLP);  // the panel takes the focus as it shows
  enterFrequency();
  EXPECT_EQ(topicRows(), Framed(testing_support::kGeneral)) << "the focus back on the panel";

  driver_.key(platform::Key::Tab);  // CLOSE HELP
  enterFrequency();
  ASSERT_EQ(panelRow(2), " 1 only! & will                        ");
  driver_.clickCell(testing_support::kPanelRow, testing_support::kPanelColumn + 10);
  driver_.run();
  EXPECT_EQ(topicRows(), Framed(testing_support::kGeneral));
  EXPECT_EQ(panelRow(0), kBlankRow);
}

}  // namespace
