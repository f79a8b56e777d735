// SPDX-License-Identifier: GPL-3.0-or-later
// Picture boxes: printing at the print position, showing and hiding, and the
// Paint they receive when shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/forms_driver.h"
#include "support/forms_probe.h"

namespace {

using forms::ControlKind;
using forms::Event;
using forms::Form;
using testing_support::ControlVisible;
using testing_support::CurrentX;
using testing_support::CurrentY;
using testing_support::FormsDriver;
using testing_support::ScreenRect;

// A form without menu bar: interior rows 1..23, columns 1..78. Box's interior
// is 3 x 39 at screen (2, 2); Inner lies inside Box.
forms::FormLayout probeLayout() {
  forms::FormLayout f{.name = "Probe",
                      .caption = "Probe",
                      .back = platform::kLightGrey,
                      .fore = platform::kBlack,
                      .restored = {0, 0, 25, 80},
                      .maximised = true};
  // Positions count from the container's interior, and sizes include the border. Box at (0, 0) has
  // its corner at screen (1, 1), and its 5 x 41 cells leave 3 x 39 inside. Inner starts at column
  // 2 + 30 = 32 and ends at 40, Box's last interior column. Button lies on screen row 2 + 2 = 4.
  // Late starts hidden, with its interior at screen (12, 2).
  f.controls = {
      {.name = "Box",
       .kind = ControlKind::PictureBox,
       .top = 0,
       .left = 0,
       .height = 5,
       .width = 41,
       .back = platform::kBlue,
       .fore = platform::kYellow,
       .tabIndex = 0},
      {.name = "Inner",
       .kind = ControlKind::PictureBox,
       .container = "Box",
       .top = 0,
       .left = 30,
       .height = 3,
       .width = 9,
       .back = platform::kRed,
       .fore = platform::kBrightWhite,
       .tabIndex = 1},
      {.name = "Button",
       .kind = ControlKind::CommandButton,
       .caption = "Go",
       .container = "Box",
       .top = 2,
       .left = 0,
       .height = 1,
       .width = 6,
       .back = platform::kGreen,
       .fore = platform::kBlack,
       .tabIndex = 2},
      {.name = "Late",
       .kind = ControlKind::PictureBox,
       .top = 10,
       .left = 0,
       .height = 4,
       .width = 20,
       .back = platform::kCyan,
       .fore = platform::kBlack,
       .tabIndex = 3,
       .visible = false},
  };
  return f;
}

// Fixture around probeLayout. The Paint handlers of Box and Late only note the box's name in
// paints and print nothing, so text on the screen comes from the test itself. paints is emptied
// after the start, which leaves only the paints that a test causes.
class PictureBox : public ::testing::Test {
 protected:
  void SetUp() override {
    form.on("Box", Event::Paint, [this] { paints.push_back("Box"); });
    form.on("Late", Event::Paint, [this] { paints.push_back("Late"); });
    driver.start(form);
    paints.clear();
  }
  // Box alone, so that all of its interior shows.
  void bare() {
    // Inner covers columns 32 to 40 of all three interior rows, and Button columns 2 to 7 of the
    // last one.
    driver.ui().setVisible(form, "Inner", false);
    driver.ui().setVisible(form, "Button", false);
  }
  // With lineEnd the print position goes to column 0 of the next row; without it, it stays just
  // after the last character.
  void print(const platform::PrintItems& items, bool lineEnd = true) {
    driver.ui().print(form, "Box", items, lineEnd);
  }
  FormsDriver driver;
  Form form{probeLayout()};
  std::vector<std::string> paints;
};

TEST_F(PictureBox, FortyCharactersInThirtyNineColumnsShowThirtyNine) {
  bare();
  std::string line;
  // Different neighbours make a shift visible: the 39th character is "M", and the 40th, "N", is
  // the one that must not appear.
  for (int i = 0; i < 40; ++i) line += char('A' + i % 26);
  print({line});
  print({"next"});
  driver.run();
  EXPECT_EQ(driver.text(2, 2, 39), line.substr(0, 39));
  EXPECT_EQ(driver.row(2)[41], '|');  // the border, not the fortieth character
  EXPECT_EQ(driver.text(3, 2, 5), "next ");
  EXPECT_EQ(driver.cell(2, 2).fg, 14);
  EXPECT_EQ(driver.cell(2, 2).bg, 1);
  EXPECT_EQ(CurrentX(form, "Box"), 0);
  // Two prints with a line end lead from row 0 to row 2. The long line does not wrap, or "next"
  // would stand lower and this would be 3.
  EXPECT_EQ(CurrentY(form, "Box"), 2);
}

TEST_F(PictureBox, PrintPositionFollowsThePrintRules) {
  struct Case {
    const char* name;
    // Print positions count from 0 inside Box, while row and col below are screen cells, two more
    // each way: (3, 1) shows at row 3, column 5.
    int x, y;
    platform::PrintItems items;
    bool lineEnd;
    int endX, endY;
    int row, col;  // where the first character shows, -1 for nowhere
  };
  // The position moves on by the full length of the text, even where nothing shows. "QRS" from 38
  // ends at 41 though only "Q" fits, at column 40. "abc" from -2 ends at 1 and shows only its "c".
  // Row 3 is the first below the interior, so "lost" is not shown, yet its line end still leads to
  // row 4.
  const Case cases[] = {
      {"items without gap", 0, 0, {"ab", "cd"}, false, 4, 0, 2, 2},
      {"line end", 3, 1, {"xy"}, true, 0, 2, 3, 5},
      {"past the right edge", 38, 0, {"QRS"}, false, 41, 0, 2, 40},
      {"past the bottom", 0, 3, {"lost"}, true, 0, 4, -1, -1},
      {"left of the interior", -2, 0, {"abc"}, false, 1, 0, 2, 2},
  };
  bare();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hiding and showing empties the box, so that text from the case before cannot pass for this
    // one's.
    driver.ui().setVisible(form, "Box", false);
    driver.ui().setVisible(form, "Box", true);  // cleared
    driver.ui().setPrintPosition(form, "Box", c.x, c.y);
    print(c.items, c.lineEnd);
    driver.run();
    EXPECT_EQ(CurrentX(form, "Box"), c.endX);
    EXPECT_EQ(CurrentY(form, "Box"), c.endY);
    std::string text;
    for (const auto& item : c.items) text += item.text;
    if (c.row >= 0) {
      // Characters left of the interior are cut, so from x = -2 the first one to show is the
      // third.
      int skip = c.x < 0 ? -c.x : 0;
      EXPECT_EQ(driver.text(c.row, c.col, 1), text.substr(size_t(skip), 1));
    } else {
      // Box's interior row 3 would be screen row 5, which is its bottom border.
      EXPECT_EQ(driver.text(5, 2, 4), "----");  // the bottom border stays
    }
  }
}

TEST_F(PictureBox, HidingABoxHidesWhatItHolds) {
  driver.ui().setVisible(form, "Box", false);
  driver.run();
  EXPECT_FALSE(ControlVisible(form, "Inner"));
  EXPECT_FALSE(ControlVisible(form, "Button"));
  EXPECT_FALSE(ScreenRect(driver.ui(), form, "Button"));
  // These 41 columns are Box's whole width, so its side borders and the button on this row must be
  // gone too.
  EXPECT_EQ(driver.row(4).substr(1, 41), std::string(41, ' '));
  EXPECT_EQ(driver.cell(4, 3).bg, 7);  // the form's background

  driver.ui().setVisible(form, "Box", true);
  driver.run();
  // Only Box was switched off and on. Button comes back by itself, because hiding its container
  // left its own setting alone.
  EXPECT_TRUE(ControlVisible(form, "Button"));
  EXPECT_EQ(driver.text(4, 2, 6), "  Go  ");
}

TEST_F(PictureBox, ShownAgainItStartsClearedAndPaintsWhenIdle) {
  print({"old text"});
  driver.ui().setVisible(form, "Box", false);
  driver.ui().setVisible(form, "Box", true);
  EXPECT_TRUE(paints.empty());  // marked, not run, while the caller goes on
  // Read before run(), which shows that the box is cleared within setVisible and only the Paint
  // waits.
  EXPECT_EQ(driver.console().cells().at(2, 2).ch, U' ');
  driver.run();
  EXPECT_EQ(paints, std::vector<std::string>{"Box"});
  EXPECT_EQ(driver.text(2, 2, 8), "        ");
}

TEST_F(PictureBox, ShowingAShownBoxChangesNothing) {
  print({"old text"});
  driver.ui().setVisible(form, "Box", true);
  // The line end after "old text" had moved the position to row 1. Back at (0, 0), "new" replaces
  // just three characters, and the " text" left behind proves that the box was not cleared.
  driver.ui().setPrintPosition(form, "Box", 0, 0);
  print({"new"});
  driver.run();
  EXPECT_TRUE(paints.empty());
  EXPECT_EQ(driver.text(2, 2, 8), "new text");
}

TEST_F(PictureBox, FirstShownStartsClearedAndPaints) {
  // Printing into a hidden box is accepted, but the text is lost when the box is shown, since
  // showing starts it empty.
  driver.ui().print(form, "Late", {"before"});
  driver.ui().setVisible(form, "Late", true);
  driver.run();
  EXPECT_EQ(paints, std::vector<std::string>{"Late"});
  EXPECT_EQ(driver.text(12, 2, 6), "      ");
  EXPECT_EQ(driver.cell(12, 2).bg, 3);
}

TEST_F(PictureBox, PrintingIntoAnythingElseIsRefused) {
  // Button exists but is not a picture box, and the form has no control called Nothing. Both end
  // in the same exception.
  EXPECT_THROW(driver.ui().print(form, "Button", {"x"}), std::invalid_argument);
  EXPECT_THROW(driver.ui().print(form, "Nothing", {"x"}), std::invalid_argument);
}

}  // namespace
