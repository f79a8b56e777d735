// SPDX-License-Identifier: GPL-3.0-or-later
// Focus: tab order over the controls that show, the focus mark, GotFocus, and
// clicking a button by mouse and by keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms_driver.h"
#include "platform/terminal/keys.h"
#include "shell/ft757_layout.h"

namespace {

namespace keys = platform::keys;
using forms::Event;
using forms::Form;
using platform::MouseEvent;
using testing_support::FormsDriver;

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
      driver.key(back ? keys::extended(keys::kScanShiftTab) : std::string(1, keys::kTab));
  }
  void helpPanel() {
    driver.ui().setVisible(form, "Picture1", false);
    driver.ui().setVisible(form, "Picture4", true);
    driver.ui().setVisible(form, "Command28", true);
    driver.run();
  }
  FormsDriver driver;
  Form form{shell::Ft757Layout()};
  std::vector<std::string> focused, clicked;
};

TEST_F(Focus, TabFollowsTheTabIndexOverShownControls) {
  tab(4);
  driver.run();
  EXPECT_EQ(focused, (std::vector<std::string>{"Command2", "Picture2", "Command8", "Command9"}));
  focused.clear();
  tab(5, true);
  driver.run();
  // Back past the first control wraps round to the last one shown, skipping
  // the hidden help panel and the frame.
  EXPECT_EQ(focused,
            (std::vector<std::string>{"Command8", "Picture2", "Command2", "Picture1", "Text1"}));
}

TEST_F(Focus, TabSkipsWhatAHiddenBoxHolds) {
  helpPanel();
  tab(3);
  driver.run();
  EXPECT_EQ(focused, (std::vector<std::string>{"Picture4", "Command28", "Picture4"}));
}

TEST_F(Focus, FocusedButtonShowsItsColoursSwapped) {
  auto r = driver.ui().screenRect(form, "Command15");
  ASSERT_TRUE(r);
  EXPECT_EQ(driver.cell(r->top, r->left).bg, 11);
  driver.terminal().event(MouseEvent{MouseEvent::Action::Press, r->top, r->left, 1});
  driver.run();
  EXPECT_EQ(focused, std::vector<std::string>{"Command15"});
  EXPECT_EQ(driver.cell(r->top, r->left).bg, 0);
  EXPECT_EQ(driver.cell(r->top, r->left + 3).fg, 11);
  EXPECT_TRUE(clicked.empty());  // a press alone is no click
}

TEST_F(Focus, EnterOrSpaceClicksTheFocusedButton) {
  tab(1);
  driver.key("\r");
  driver.key(" ");
  driver.run();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Command2", "Command2"}));
}

TEST_F(Focus, AClickIsAPressAndAReleaseOnTheSameButton) {
  auto a = driver.ui().screenRect(form, "Command15");
  auto b = driver.ui().screenRect(form, "Command16");
  ASSERT_TRUE(a && b);
  driver.terminal().event(MouseEvent{MouseEvent::Action::Press, a->top, a->left, 1});
  driver.terminal().event(MouseEvent{MouseEvent::Action::Release, b->top, b->left, 1});
  driver.click(form, "Command16");
  driver.run();
  EXPECT_EQ(clicked, std::vector<std::string>{"Command16"});
  EXPECT_EQ(focused, (std::vector<std::string>{"Command15", "Command16"}));
}

TEST_F(Focus, PressingAPictureBoxGivesItTheFocusOnce) {
  helpPanel();
  driver.clickCell(10, 10);
  driver.clickCell(12, 12);
  driver.run();
  EXPECT_EQ(focused, std::vector<std::string>{"Picture4"});
  EXPECT_TRUE(clicked.empty());
}

TEST_F(Focus, HidingTheFocusedControlDropsTheFocus) {
  tab(1);
  driver.run();
  helpPanel();
  focused.clear();
  driver.key("\r");  // Command2 is hidden: nothing to click
  tab(1);
  driver.run();
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(focused, std::vector<std::string>{"Picture4"});
}

}  // namespace
