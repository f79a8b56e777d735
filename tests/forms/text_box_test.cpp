// SPDX-License-Identifier: GPL-3.0-or-later
// The note pad: a multi-line text box edited by the layer alone, its words
// wrapped at the box's right edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "platform/terminal/keys.h"
#include "shell/ft757_layout.h"
#include "support/forms_driver.h"
#include "support/forms_probe.h"

namespace {

using forms::Form;
using platform::Key;
using testing_support::FormsDriver;
using testing_support::TextOf;

// Text1's interior: rows 8..17, columns 4..37.
constexpr int kTop = 8, kLeft = 4, kRows = 10, kCols = 34;

const std::string kSentence =
    "CQ CQ de G4ABC, the note pad wraps its words at the right edge of the box instead of "
    "scrolling sideways.";

class NotePad : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.start(form);
    driver.click(form, ft757_form::Text1);
  }
  // The interior's rows from the top, as many as given.
  std::vector<std::string> shown(int count) const {
    std::vector<std::string> out;
    for (int r = 0; r < count; ++r) out.push_back(driver.text(kTop + r, kLeft, kCols));
    return out;
  }
  FormsDriver driver;
  Form form{shell::ft757Layout()};
};

TEST_F(NotePad, StartsWithItsCaptionAndTakesTyping) {
  EXPECT_EQ(TextOf(form, ft757_form::Text1), "    ");
  driver.type("73 de");
  driver.key("\r");
  driver.type("G4ABC");
  driver.key(Key::Home);
  driver.key(Key::Delete);
  driver.key(Key::Up);
  driver.key(Key::End);
  driver.key(Key::Backspace);
  driver.run();
  EXPECT_EQ(TextOf(form, ft757_form::Text1), "    73 d\r\n4ABC");
  EXPECT_EQ(driver.text(kTop, kLeft, 9), "    73 d ");
  EXPECT_EQ(driver.text(kTop + 1, kLeft, 5), "4ABC ");
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kTop, kLeft + 8}));
}

TEST_F(NotePad, ScrollsToFollowTheCaret) {
  for (int i = 1; i <= 12; ++i) {
    driver.key("\r");
    driver.type("line " + std::to_string(i));
  }
  driver.run();
  // Thirteen lines in ten rows: the last ten show.
  EXPECT_EQ(driver.text(kTop + kRows - 1, kLeft, 8), "line 12 ");
  EXPECT_EQ(driver.text(kTop, kLeft, 7), "line 3 ");
  EXPECT_EQ(driver.terminal().cursor().row, kTop + kRows - 1);
}

TEST_F(NotePad, KeepsItsTextWhileHidden) {
  driver.type("kept");
  driver.run();
  driver.ui().setVisible(form, ft757_form::Picture1, false);
  driver.run();
  EXPECT_EQ(driver.row(kTop).find("kept"), std::string::npos);
  driver.ui().setVisible(form, ft757_form::Picture1, true);
  driver.run();
  EXPECT_EQ(TextOf(form, ft757_form::Text1), "    kept");
  EXPECT_EQ(driver.text(kTop, kLeft, 8), "    kept");
}

TEST_F(NotePad, WrapsWordsAtTheRightEdge) {
  driver.type(kSentence);
  driver.key("\r");
  driver.type("0123456789012345678901234567890123456789");
  driver.run();
  const std::vector<std::string> expected = {
      "    CQ CQ de G4ABC, the note pad  ",  //
      "wraps its words at the right edge ",  //
      "of the box instead of scrolling   ",  //
      "sideways.                         ",  //
      "0123456789012345678901234567890123",  //
      "456789                            ",  //
      "                                  ",
  };
  EXPECT_EQ(shown(7), expected);
  EXPECT_EQ(TextOf(form, ft757_form::Text1),
            "    " + kSentence + "\r\n0123456789012345678901234567890123456789");
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kTop + 5, kLeft + 6}));
}

TEST_F(NotePad, TheCaretMovesThroughTheWrappedRows) {
  driver.type(kSentence);
  driver.key(Key::Up);
  driver.key(Key::Up);
  driver.key(Key::Home);
  driver.type(">");
  driver.run();
  // The row grows past the edge by its trailing blank only, so it keeps its words.
  const std::vector<std::string> expected = {
      "    CQ CQ de G4ABC, the note pad  ",  //
      ">wraps its words at the right edge",  //
      "of the box instead of scrolling   ",  //
      "sideways.                         ",
  };
  EXPECT_EQ(shown(4), expected);
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kTop + 1, kLeft + 1}));
  EXPECT_EQ(TextOf(form, ft757_form::Text1),
            "    CQ CQ de G4ABC, the note pad >wraps its words at the right "
            "edge of the box instead of scrolling sideways.");
}

TEST_F(NotePad, APressPlacesTheCaretOnTheWrappedRow) {
  driver.type(kSentence);
  driver.run();
  driver.clickCell(kTop + 2, kLeft + 3);  // on the "t" of "of the box"
  driver.type("#");
  driver.clickCell(kTop + 3, kLeft + 20);  // right of "sideways."
  driver.type("!");
  driver.run();
  EXPECT_EQ(driver.text(kTop + 2, kLeft, kCols), "of #the box instead of scrolling  ");
  EXPECT_EQ(TextOf(form, ft757_form::Text1),
            "    CQ CQ de G4ABC, the note pad wraps its words at the right "
            "edge of #the box instead of scrolling sideways.!");
}

TEST_F(NotePad, ALongTextScrollsUpAndDownNeverSideways) {
  // Twelve words of thirty characters: one a row, the first after the four blanks.
  for (int i = 1; i <= 12; ++i) {
    std::string word(i > 1 ? " note" : "note");
    driver.type(word.append(i < 10 ? "0" : "").append(std::to_string(i)).append(24, 'x'));
  }
  driver.run();
  EXPECT_EQ(driver.text(kTop, kLeft, kCols), "note03xxxxxxxxxxxxxxxxxxxxxxxx    ");
  EXPECT_EQ(driver.text(kTop + kRows - 1, kLeft, kCols), "note12xxxxxxxxxxxxxxxxxxxxxxxx    ");
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kTop + kRows - 1, kLeft + 30}));
  // Back to the top: the first row holds the blanks and the first word, cut at the edge.
  for (int i = 0; i < 11; ++i) driver.key(Key::Up);
  driver.run();
  EXPECT_EQ(driver.text(kTop, kLeft, kCols), "    note01xxxxxxxxxxxxxxxxxxxxxxxx");
  EXPECT_EQ(driver.text(kTop + kRows - 1, kLeft, kCols), "note10xxxxxxxxxxxxxxxxxxxxxxxx    ");
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kTop, kLeft + 30}));
}

}  // namespace
