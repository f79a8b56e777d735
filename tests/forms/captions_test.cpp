// SPDX-License-Identifier: GPL-3.0-or-later
// Captions: the UTF-8 of a layout decoded once when the form is built, and
// drawn as characters, each in a cell of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_state.h"
#include "support/forms_driver.h"
#include "support/forms_probe.h"

namespace {

using forms::ControlKind;
using forms::Form;
using forms::FormState;
using testing_support::FormsDriver;
using testing_support::MenuTitleRect;
using testing_support::ScreenRect;

// Builds the form both the decoding test and the fixture use. Non-ASCII text stands in each place
// a caption can come from: form, menu title, menu item, shortcut label and control.
forms::FormLayout captionsLayout() {
  forms::FormLayout f{.name = "Caps",
                      .caption = "Schrödinger's Ω box",
                      .back = platform::kLightGrey,
                      .fore = platform::kBlack,
                      .restored = {0, 0, 25, 80},
                      .maximised = true};
  // The tab in "Öffnen…\tStrg+Ö" parts caption from label; "Plain" has no tab and the second menu
  // no items, which covers both empty cases.
  f.menu = {
      {"menDATA", "Données", {{"menOPEN", "Öffnen…\tStrg+Ö", 0}, {"menPLAIN", "Plain", 0}}},
      {"menHELP", "Aide", {}},
  };
  // Three kinds that place a caption differently: centred on the button, in the frame's top line,
  // and inside the text box's border. Their rows (2, 5 to 7, 10 to 12) do not overlap, so each can
  // be read back alone.
  f.controls = {
      {.name = "Go",
       .kind = ControlKind::CommandButton,
       .caption = "Ω Go",
       .top = 2,
       .left = 0,
       .height = 1,
       .width = 10,
       .back = platform::kGreen,
       .fore = platform::kBlack,
       .tabIndex = 0},
      {.name = "Frame1",
       .kind = ControlKind::Frame,
       .caption = "Ça va",
       .top = 5,
       .left = 0,
       .height = 3,
       .width = 20,
       .back = platform::kLightGrey,
       .fore = platform::kBlack,
       .tabIndex = 1},
      {.name = "Text1",
       .kind = ControlKind::TextBox,
       .caption = "ünï",
       .top = 10,
       .left = 0,
       .height = 3,
       .width = 20,
       .back = platform::kLightGrey,
       .fore = platform::kBlack,
       .tabIndex = 2},
  };
  return f;
}

TEST(Captions, AreDecodedWhenTheFormIsBuilt) {
  FormState form(captionsLayout());
  // The U"" literals hold one element per character, so a caption left as bytes would differ in
  // length as well as in content.
  EXPECT_EQ(form.caption(), U"Schrödinger's Ω box");
  EXPECT_EQ(form.control("Go").caption(), U"Ω Go");
  EXPECT_EQ(form.control("Frame1").caption(), U"Ça va");
  // ASSERT rather than EXPECT, since the lines below index into the vector.
  ASSERT_EQ(form.menuText().size(), 2u);
  EXPECT_EQ(form.menuText()[0].caption, U"Données");
  EXPECT_EQ(form.menuText()[1].caption, U"Aide");
  EXPECT_TRUE(form.menuText()[1].items.empty());
  // An item's caption and its shortcut label, split at the tab.
  struct Item {
    std::u32string caption, label;
  };
  // Without a tab the whole text is the caption and the label stays empty.
  const Item expected[] = {{U"Öffnen…", U"Strg+Ö"}, {U"Plain", U""}};
  ASSERT_EQ(form.menuText()[0].items.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(form.menuText()[0].items[i].caption, expected[i].caption) << i;
    EXPECT_EQ(form.menuText()[0].items[i].label, expected[i].label) << i;
  }
}

class CaptionsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override { driver.start(form); }
  // Reads the given number of cells of one row, left to right, one character from each; a
  // character spread over two cells would shift all that follows it.
  std::u32string shown(int row, int col, int length) const {
    std::u32string s;
    for (int c = col; c < col + length; ++c) s += driver.cell(row, c).ch;
    return s;
  }
  FormsDriver driver;
  Form form{captionsLayout()};
};

TEST_F(CaptionsOnScreen, TitlesAndControlsTakeOneCellPerCharacter) {
  // Seven characters in nine bytes: "Aide" follows the blank after the seventh.
  EXPECT_EQ(shown(1, 1, 16), U" Données  Aide  ");
  // The bar starts at column 1 and a title takes a blank on either side: "Données" fills 7 + 2 = 9
  // cells, so "Aide" begins at 1 + 9 = 10 and is 4 + 2 = 6 wide.
  auto help = MenuTitleRect(driver.ui(), form, "menHELP");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->left, 10);
  EXPECT_EQ(help->width, 6);

  auto go = ScreenRect(driver.ui(), form, "Go");
  ASSERT_TRUE(go);
  // Four characters centred in ten cells leave three blanks on each side.
  EXPECT_EQ(shown(go->top, go->left, 10), U"   Ω Go   ");
  auto frame = ScreenRect(driver.ui(), form, "Frame1");
  ASSERT_TRUE(frame);
  EXPECT_EQ(shown(frame->top, frame->left + 1, 5), U"Ça va");
  auto text = ScreenRect(driver.ui(), form, "Text1");
  ASSERT_TRUE(text);
  // One row down and one column in, past the border. The fourth cell must be blank, which shows
  // that three characters took just three cells.
  EXPECT_EQ(shown(text->top + 1, text->left + 1, 4), U"ünï ");
}

TEST_F(CaptionsOnScreen, DropDownItemsKeepTheirLabelsAtTheRight) {
  // Alt with the first letter of "Données" opens that menu; the key takes effect in run().
  driver.alt('D');
  driver.run();
  auto open = ScreenRect(driver.ui(), form, "menOPEN");
  ASSERT_TRUE(open);
  // The widest entry is seven characters, three blanks and a six-character label.
  EXPECT_EQ(open->width, 18);
  EXPECT_EQ(shown(open->top, open->left, 18), U" Öffnen…   Strg+Ö ");
  // The same 18 cells as the entry above: a blank, five characters, then twelve blanks where the
  // label would be.
  EXPECT_EQ(shown(open->top + 1, open->left, 18), U" Plain            ");
}

}  // namespace
