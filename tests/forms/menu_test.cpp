// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar: Ctrl shortcuts, the keyboard (F10, Alt and a
// title's letter, arrows, Enter, Esc) and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "platform/terminal/keys.h"
#include "shell/ft757_layout.h"
#include "support/forms_driver.h"
#include "support/forms_probe.h"

namespace {

using forms::Event;
using forms::Form;
using platform::Key;
using platform::KeyEvent;
using testing_support::FormsDriver;
using testing_support::ScreenRect;
using testing_support::TextOf;

// Fixture for the main window's menu. SetUp gives every title and item a Click handler that
// appends its name to clicks, so a test sends input, lets driver.run() handle it, and compares
// clicks with the names it expects, in order. An empty clicks means that the input chose nothing.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    // Titles get a handler as well as items, because a title without a drop-down, such as About,
    // reports a Click of its own.
    for (const auto& title : form.layout().menu) {
      form.on(title.name, Event::Click, [this, n = title.name] { clicks.push_back(n); });
      for (const auto& item : title.items)
        form.on(item.name, Event::Click, [this, n = item.name] { clicks.push_back(n); });
    }
    form.on(ft757_form::Picture2, Event::Paint, [this] { ++paints; });
    form.on(ft757_form::Picture4, Event::Paint, [this] { ++paints; });
    driver.start(form);
    // Set back after the start, so that paints counts only what a test's own input causes and not
    // the first drawing of the window.
    paints = 0;
  }
  // Both ends are included: rows(2, 10) gives nine strings, which cover the Help drop-down's rows
  // 2 to 8 and two rows below it.
  std::vector<std::string> rows(int from, int to) const {
    std::vector<std::string> out;
    for (int r = from; r <= to; ++r) out.push_back(driver.row(r));
    return out;
  }
  FormsDriver driver;
  Form form{shell::ft757Layout()};
  std::vector<std::string> clicks;
  int paints = 0;
};

TEST_F(Menu, CtrlShortcutsClickTheirItems) {
  struct Case {
    char letter;
    const char* item;
  };
  for (const Case& c : {Case{'L', ft757_form::menLOADMEM}, Case{'C', ft757_form::memMAKEMEMFILE},
                        Case{'D', ft757_form::menDIRECT}, Case{'Q', ft757_form::menEXIT}}) {
    // The four letters share one form. Without this the second round would still hold the first
    // item's name and fail the comparison with a single name.
    clicks.clear();
    driver.ctrl(c.letter);
    driver.run();
    EXPECT_EQ(clicks, std::vector<std::string>{c.item}) << c.letter;
  }
}

TEST_F(Menu, ShortcutsWinOverTheNotePadAndAnOpenMenu) {
  driver.click(form, ft757_form::Text1);
  driver.ctrl('C');
  driver.alt('H');
  // Help is the open menu here, while menDIRECT belongs to File. The shortcut therefore has to
  // find its item in a menu that is not the open one, and the "x" typed next must reach the note
  // pad again.
  driver.ctrl('D');
  driver.type("x");
  driver.run();
  EXPECT_EQ(clicks, (std::vector<std::string>{ft757_form::memMAKEMEMFILE, ft757_form::menDIRECT}));
  EXPECT_EQ(TextOf(form, ft757_form::Text1), "    x");  // only the plain key reached the note pad
}

TEST_F(Menu, KeyboardReachesEveryKindOfEntry) {
  const KeyEvent down = KeyEvent::named(Key::Down);
  const KeyEvent up = KeyEvent::named(Key::Up);
  const KeyEvent left = KeyEvent::named(Key::Left);
  const KeyEvent right = KeyEvent::named(Key::Right);
  const KeyEvent f10 = KeyEvent::named(Key::F10);
  const KeyEvent enter = KeyEvent::named(Key::Enter), esc = KeyEvent::named(Key::Escape);
  const KeyEvent altF = KeyEvent::alt('F');
  const KeyEvent altA = KeyEvent::alt('A');
  const KeyEvent altH = KeyEvent::alt('H');
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    std::vector<std::string> clicks;
  };
  // The cases run one after another on the same form, so each must leave the menu closed for the
  // next. F10 only enters the bar at File: two Rights pass Quit and reach Help, the first Down
  // lands on its first item and the second Down on memSTEPFREQHLP. Alt and a letter opens the
  // drop-down with its first item already lit, so there Enter alone is enough. The Enter after Esc
  // or a second F10 shows that the menu has let go of the keyboard, since an open one would turn
  // it into a click.
  const Case cases[] = {
      {"F10 to Help, second item",
       {f10, right, right, down, down, enter},
       {ft757_form::memSTEPFREQHLP}},
      {"Alt+F and Enter", {altF, enter}, {ft757_form::menLOADMEM}},
      {"Alt+F, up wraps to the last", {altF, up, enter}, {ft757_form::menDIRECT}},
      {"across titles with the menu open", {altF, right, enter}, {ft757_form::menEXIT}},
      {"Alt+A acts at once", {altA}, {ft757_form::menABOUT}},
      {"F10, left wraps to About", {f10, left, enter}, {ft757_form::menABOUT}},
      {"Esc closes", {altF, down, esc, enter}, {}},
      {"open over About and back to Help",
       {altH, right, left, down, enter},
       {ft757_form::memSTEPFREQHLP}},
      {"open over About on to File", {altH, right, right, enter}, {ft757_form::menLOADMEM}},
      {"Enter on About while open", {altH, right, enter}, {ft757_form::menABOUT}},
      {"Down on About does nothing", {altH, right, down, down, enter}, {ft757_form::menABOUT}},
      {"Esc on About", {altH, right, esc, enter}, {}},
      {"F10 twice closes", {f10, f10, enter}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    for (const auto& k : c.keys) driver.key(k);
    driver.run();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(ScreenRect(driver.ui(), form, ft757_form::menLOADMEM));  // no drop-down left open
  }
}

TEST_F(Menu, DropDownShowsItemsWithShortcutLabelsAtTheRight) {
  driver.alt('F');
  driver.run();
  auto load = ScreenRect(driver.ui(), form, ft757_form::menLOADMEM);
  ASSERT_TRUE(load);
  EXPECT_EQ(load->top, 3);  // under the border below the bar
  std::string row = driver.row(load->top);
  // The item fills the columns from left to left + width - 1, so the sum is the column just past
  // it.
  int right = load->left + load->width;  // the drop-down's right border
  EXPECT_EQ(row[size_t(right)], '|');
  EXPECT_EQ(row.substr(size_t(load->left), 14), " Load Memories");
  // The label is seven characters with its closing blank, so it starts seven columns before the
  // border and the blank stands right beside it.
  EXPECT_EQ(row.substr(size_t(right - 7), 7), "Ctrl+L ");
  EXPECT_EQ(driver.row(load->top + 1).substr(size_t(right - 7), 7), "Ctrl+C ");
  // The first item is highlighted, the others in the form's colours.
  EXPECT_EQ(driver.cell(load->top, load->left + 2).bg, 0);
  EXPECT_EQ(driver.cell(load->top + 1, load->left + 2).bg, 7);
  EXPECT_EQ(driver.cell(1, 2).bg, 0);  // the open title
}

// The Help drop-down under its title (screen columns 13 to 37), as the user sees it.
const std::vector<std::string> kHelpDropDown = {
    "+-----------------------+",  //
    "| Freq. via Keyboard    |",  //
    "| Stepped Freq. Control |",  //
    "| Memory control        |",  //
    "| Toggle Switches       |",  //
    "| General               |",  //
    "+-----------------------+",
};

TEST_F(Menu, AnOpenMenuStaysOpenAcrossATitleWithoutItems) {
  // Taken before any menu opens, as the picture that the covered cells must return to.
  auto closed = rows(2, 10);
  // Reads the screen anew at each call: seven rows of 25 columns from column 13, the same shape as
  // kHelpDropDown.
  auto helpShows = [this] {
    std::vector<std::string> shown;
    for (int r = 2; r <= 8; ++r) shown.push_back(driver.text(r, 13, 25));
    return shown;
  };
  driver.alt('H');
  driver.run();
  ASSERT_EQ(helpShows(), kHelpDropDown);

  // On "About" the title alone is lit and the cells under the bar are the form's.
  driver.key(Key::Right);
  driver.run();
  // The drop-down of Help must be gone completely, borders included, although the menu itself is
  // still open.
  EXPECT_EQ(rows(2, 10), closed);
  EXPECT_EQ(driver.text(1, 19, 7), " About ");
  // Column 20 is the "A" of About and column 14 the "H" of Help: black marks the lit title, light
  // grey the others.
  EXPECT_EQ(driver.cell(1, 20).bg, 0);
  EXPECT_EQ(driver.cell(1, 14).bg, 7);

  // Back on "Help" its drop-down is there again, the first item lit.
  driver.key(Key::Left);
  driver.run();
  EXPECT_EQ(helpShows(), kHelpDropDown);
  EXPECT_EQ(driver.cell(3, 15).bg, 0);
  EXPECT_EQ(driver.cell(4, 15).bg, 7);
  EXPECT_EQ(driver.cell(1, 20).bg, 7);
  // Passing over About with the arrows must not set it off, although Alt+A does so at once.
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Menu, MouseOpensATitleAndClicksAnItem) {
  auto before = rows(2, 10);
  driver.openAndClickItem(form, ft757_form::menHelp, ft757_form::memTOGGLEHLP);
  driver.run();
  EXPECT_EQ(clicks, std::vector<std::string>{ft757_form::memTOGGLEHLP});
  // The drop-down gave back the cells it covered, and nothing was painted.
  EXPECT_EQ(rows(2, 10), before);
  // The covered cells come back without the Paint handlers of Picture2 and Picture4 having to run.
  EXPECT_EQ(paints, 0);
}

TEST_F(Menu, AboutActsWhenClickedWithoutADropDown) {
  auto before = rows(2, 10);
  driver.clickMenuTitle(form, ft757_form::menABOUT);
  driver.run();
  EXPECT_EQ(clicks, std::vector<std::string>{ft757_form::menABOUT});
  // About has nothing to drop, so the rows under the bar stay as they were.
  EXPECT_EQ(rows(2, 10), before);
}

TEST_F(Menu, PressingAwayClosesWithoutAClick) {
  // The button needs a handler of its own here. Without one, clicks would stay empty even if the
  // press that closes the menu also went through to the button.
  form.on(ft757_form::Command15, Event::Click, [this] { clicks.push_back(ft757_form::Command15); });
  auto before = rows(2, 10);
  driver.clickMenuTitle(form, ft757_form::menFILE);
  driver.run();
  // Makes sure that the menu did open, as otherwise the check for a closed one below would hold
  // without proving anything.
  EXPECT_TRUE(ScreenRect(driver.ui(), form, ft757_form::menDIRECT));
  driver.click(form, ft757_form::Command15);
  driver.run();
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(ScreenRect(driver.ui(), form, ft757_form::menDIRECT));
  EXPECT_EQ(rows(2, 10), before);
}

TEST_F(Menu, ReleasingOnAnotherItemClicksNothing) {
  driver.clickMenuTitle(form, ft757_form::menFILE);
  driver.run();
  auto from = ScreenRect(driver.ui(), form, ft757_form::menLOADMEM);
  auto to = ScreenRect(driver.ui(), form, ft757_form::menDIRECT);
  // Both positions are dereferenced below, so the test must stop here if either item is not on the
  // screen.
  ASSERT_TRUE(from && to);
  using platform::MouseEvent;
  // Press and release are sent as separate events so that they can fall on different rows, the
  // first on menLOADMEM and the second on menDIRECT. Neither item may count this as its click.
  driver.terminal().event(MouseEvent{MouseEvent::Action::Press, from->top, from->left + 2, 1});
  driver.terminal().event(MouseEvent{MouseEvent::Action::Release, to->top, to->left + 2, 1});
  driver.run();
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
