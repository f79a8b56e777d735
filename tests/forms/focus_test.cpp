// SPDX-License-Identifier: GPL-3.0-or-later
// Focus: tab order over the controls that show, the focus mark, GotFocus, and
// clicking a button by mouse and by keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "platform/terminal/keys.h"
#include "shell/ft757_layout.h"
#include "support/forms_driver.h"
#include "support/forms_probe.h"

namespace {

using platform::Key;
const platform::KeyEvent kShiftTab = platform::KeyEvent::named(Key::Tab, platform::kShift);
using forms::Event;
using forms::Form;
using platform::Cursor;
using platform::MouseEvent;
using testing_support::FormsDriver;
using testing_support::ScreenRect;

// Every control of the form records its GotFocus and Click.
class Focus : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& c : form.layout().controls) {
      form.on(c.name, Event::GotFocus, [this, n = c.name] { focused.push_back(n); });
      form.on(c.name, Event::Click, [this, n = c.name] { clicked.push_back(n); });
    }
    driver.start(form);
    focused.clear();
  }
  void tab(int times, bool back = false) {
    for (int i = 0; i < times; ++i)
      driver.key(back ? kShiftTab : platform::KeyEvent::named(Key::Tab));
  }
  void helpPanel() {
    driver.ui().setVisible(form, ft757_form::Picture1, false);
    driver.ui().setVisible(form, ft757_form::Picture4, true);
    driver.ui().setVisible(form, ft757_form::Command28, true);
    driver.run();
  }
  FormsDriver driver;
  Form form{shell::ft757Layout()};
  std::vector<std::string> focused, clicked;
};

TEST_F(Focus, TabFollowsTheTabIndexOverShownControls) {
  // Picture1 has the focus at the start, so the first Tab already leaves it and Command2 is the
  // first name recorded.
  tab(4);
  driver.run();
  EXPECT_EQ(focused, (std::vector<std::string>{ft757_form::Command2, ft757_form::Picture2,
                                               ft757_form::Command8, ft757_form::Command9}));
  focused.clear();
  // From Command9 four steps back reach Picture1, and the fifth wraps to Text1. The control that
  // is left records nothing.
  tab(5, true);
  driver.run();
  // Back past the first control wraps round to the last one shown, skipping
  // the hidden help panel and the frame.
  EXPECT_EQ(focused, (std::vector<std::string>{ft757_form::Command8, ft757_form::Picture2,
                                               ft757_form::Command2, ft757_form::Picture1,
                                               ft757_form::Text1}));
}

TEST_F(Focus, TabSkipsWhatAHiddenBoxHolds) {
  helpPanel();
  tab(3);
  driver.run();
  // The panel takes the focus as it shows; then Tab goes between it and its button alone.
  EXPECT_EQ(focused, (std::vector<std::string>{ft757_form::Picture4, ft757_form::Command28,
                                               ft757_form::Picture4, ft757_form::Command28}));
}

TEST_F(Focus, FocusedButtonShowsItsColoursSwapped) {
  auto r = ScreenRect(driver.ui(), form, ft757_form::Command15);
  ASSERT_TRUE(r);
  EXPECT_EQ(driver.cell(r->top, r->left).bg, 11);
  driver.terminal().event(MouseEvent{MouseEvent::Action::Press, r->top, r->left, 1});
  driver.run();
  EXPECT_EQ(focused, std::vector<std::string>{ft757_form::Command15});
  EXPECT_EQ(driver.cell(r->top, r->left).bg, 0);
  EXPECT_EQ(driver.cell(r->top, r->left + 3).fg, 11);
  EXPECT_TRUE(clicked.empty());  // a press alone is no click
}

TEST_F(Focus, EnterOrSpaceClicksTheFocusedButton) {
  tab(1);
  driver.key("\r");
  driver.key(" ");
  driver.run();
  EXPECT_EQ(clicked, (std::vector<std::string>{ft757_form::Command2, ft757_form::Command2}));
}

TEST_F(Focus, AClickIsAPressAndAReleaseOnTheSameButton) {
  auto a = ScreenRect(driver.ui(), form, ft757_form::Command15);
  auto b = ScreenRect(driver.ui(), form, ft757_form::Command16);
  ASSERT_TRUE(a && b);
  driver.terminal().event(MouseEvent{MouseEvent::Action::Press, a->top, a->left, 1});
  driver.terminal().event(MouseEvent{MouseEvent::Action::Release, b->top, b->left, 1});
  driver.click(form, ft757_form::Command16);
  driver.run();
  EXPECT_EQ(clicked, std::vector<std::string>{ft757_form::Command16});
  EXPECT_EQ(focused, (std::vector<std::string>{ft757_form::Command15, ft757_form::Command16}));
}

TEST_F(Focus, PressingAPictureBoxGivesItTheFocusOnce) {
  helpPanel();
  driver.clickCell(10, 10);
  // The box already has the focus, so this second press records nothing more.
  driver.clickCell(12, 12);
  driver.run();
  EXPECT_EQ(focused, std::vector<std::string>{ft757_form::Picture4});
  EXPECT_TRUE(clicked.empty());
}

// A hidden focus goes on as Tab would take it, its GotFocus when the loop is
// idle; a form left with none gives it to the first control in tab order that
// shows again.
TEST_F(Focus, HidingTheFocusedControlMovesTheFocusOn) {
  tab(1);  // RETURN TO DOS
  driver.run();
  driver.ui().setVisible(form, ft757_form::Command2, false);
  EXPECT_TRUE(focused == std::vector<std::string>{ft757_form::Command2}) << "not before idle";
  driver.run();
  EXPECT_EQ(focused, (std::vector<std::string>{ft757_form::Command2, ft757_form::Picture2}));

  focused.clear();
  helpPanel();  // nothing in the main panel shows: the help panel takes it as it comes
  driver.key("\r");
  tab(1);
  driver.run();
  EXPECT_TRUE(clicked.empty()) << "Enter on the panel clicks nothing";
  EXPECT_EQ(focused, (std::vector<std::string>{ft757_form::Picture4, ft757_form::Command28}));

  // The help panel closed as CLOSE HELP closes it: the main panel, the first stop, has it.
  focused.clear();
  driver.ui().setVisible(form, ft757_form::Picture4, false);
  driver.ui().setVisible(form, ft757_form::Command28, false);
  driver.ui().setVisible(form, ft757_form::Picture1, true);
  driver.run();
  EXPECT_EQ(focused, std::vector<std::string>{ft757_form::Picture1});
}

// The terminal's cursor, step after step, on what has the focus or is lit
// (rows and columns from 0, as the screen shows them).
TEST_F(Focus, TheCursorStandsOnTheFocusAndOnTheMenuInUse) {
  struct Step {
    const char* what;
    std::function<void()> act;
    Cursor cursor;
  };
  const Key tab = Key::Tab, esc = Key::Escape;
  auto key = [this](Key k) { return [this, k] { driver.key(k); }; };
  const Step steps[] = {
      {"the panel at start: the first text in it, UP 10 Hz's U", [] {}, {true, 6, 44}},
      {"Tab: RETURN TO DOS, its R", key(tab), {false, 22, 5}},
      {"Tab: the display", key(tab), {true, 4, 42}},
      {"Tab: DOWN 10 Hz, its D", key(tab), {false, 6, 62}},
      {"Tab: \" DOWN 100 Hz\", past its blank", key(tab), {false, 7, 62}},
      {"F10: the File title", key(Key::F10), {false, 1, 2}},
      {"Down: Load Memories", key(Key::Down), {false, 3, 3}},
      {"Down: Create Memory File", key(Key::Down), {false, 4, 3}},
      {"Right: Quit's EXIT", key(Key::Right), {false, 3, 9}},
      {"Esc: the focus again", key(esc), {false, 7, 62}},
      {"the control box: Restore", [this] { driver.clickCell(0, 2); }, {false, 2, 3}},
      {"Esc", key(esc), {false, 7, 62}},
      {"Shift+Tab thrice: RETURN TO DOS",
       [&] {
         for (int i = 0; i < 3; ++i) driver.key(kShiftTab);
       },
       {false, 22, 5}},
      {"the help panel, empty: it has the focus, the cursor on CLOSE HELP's C above its border",
       [this] { helpPanel(); },
       {true, 21, 35}},
      {"Tab: CLOSE HELP, inside its frame", key(tab), {false, 21, 35}},
      {"text printed into the panel, Tab: the panel, on that text's first cell",
       [&] {
         driver.ui().setPrintPosition(form, ft757_form::Picture4, 5, 2);
         driver.ui().print(form, ft757_form::Picture4, {"  73 de G4"});
         driver.key(tab);
       },
       {true, 5, 9}},
  };
  for (const Step& step : steps) {
    step.act();
    driver.run();
    EXPECT_EQ(driver.terminal().cursor(), step.cursor) << step.what;
  }
}

// Without colours a button that would show as its panel does is underlined;
// the focused one, reversed out of it, and a framed one are not.
TEST_F(Focus, WithoutColoursFramelessButtonsAreUnderlinedApartFromTheirPanel) {
  // Colours go off before the next run, so the cells read below come from a screen drawn without
  // them.
  driver.terminal().setColours(false);
  tab(1);  // RETURN TO DOS
  driver.run();
  struct Place {
    const char* what;
    int row, col;
    bool underlined;
  };
  // Column 40 is the panel cell just left of UP 10 Hz at column 41, so the pair shows that the
  // underline starts exactly at the button's edge.
  const Place places[] = {
      {"UP 10 Hz", 6, 41, true},           {"DOWN 10 MHz", 12, 74, true},
      {"SWAP MEMORY & VFO", 22, 57, true}, {"RETURN TO DOS, focused", 22, 3, false},
      {"the panel", 6, 40, false},         {"the display", 4, 42, false},
  };
  for (const Place& p : places)
    EXPECT_EQ(driver.cell(p.row, p.col).underline, p.underlined) << p.what;
  helpPanel();
  EXPECT_FALSE(driver.cell(21, 35).underline) << "CLOSE HELP";

  driver.terminal().setColours(true);
  helpPanel();
  tab(1);
  driver.run();  // drawn again
  // ASSERT ends the test at the first underlined cell, so a wrong redraw gives one message and not
  // up to 2000.
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_FALSE(driver.cell(r, c).underline) << r << ", " << c;
}

}  // namespace
