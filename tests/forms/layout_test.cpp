// SPDX-License-Identifier: GPL-3.0-or-later
// The two forms of the program show exactly as their layout tables place them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "memory/memory_controls.h"
#include "memory/memory_layout.h"
#include "shell/ft757_layout.h"
#include "support/forms_driver.h"
#include "support/forms_probe.h"
#include "support/golden_screen.h"

namespace {

using forms::Form;
using forms::FormLayout;
using testing_support::ControlVisible;
using testing_support::FormsDriver;
using testing_support::MenuTitleRect;
using testing_support::ScreenRect;

// A row of `count` fill characters between two edges (g++ 12 warns falsely on
// the same built with operator+).
std::string edged(const char* edge, int count, char fill) {
  return std::string(edge).append(size_t(count), fill).append(edge);
}

std::string centredIn(const std::string& s, int width) {
  int before = (width - int(s.size())) / 2;
  std::string out(size_t(before), ' ');
  out += s;
  out.resize(size_t(width), ' ');
  return out;
}

// A button as the user must see it: where it stands on the screen, its size,
// its colours and its caption, written out here, not taken from the table.
struct ShownButton {
  const char* name;
  int row, col, height, width;
  int fg, bg;
  std::string caption;
};

// Every cell of a one-row or three-row button: its colours, and the caption
// centred on its middle row.
void expectButton(const FormsDriver& d, const ShownButton& b) {
  SCOPED_TRACE(b.name);
  for (int r = b.row; r < b.row + b.height; ++r) {
    for (int k = b.col; k < b.col + b.width; ++k) {
      ASSERT_EQ(d.cell(r, k).bg, b.bg) << r << "," << k;
      ASSERT_EQ(d.cell(r, k).fg, b.fg) << r << "," << k;
    }
  }
  int inner = b.height >= 3 ? b.width - 2 : b.width;
  int textCol = b.height >= 3 ? b.col + 1 : b.col;
  EXPECT_EQ(d.text(b.row + (b.height - 1) / 2, textCol, inner), centredIn(b.caption, inner));
}

// The main window's title and the note pad's caption as the user must read
// them, written out here. The comparisons with the layout's own captions
// below catch a drawing that departs from its table; these catch a table
// that is wrong.
const char kTitle[] = "  ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2)  ";
const char kNotePadCaption[] = "        \" Note Pad \"            ";

class Ft757Layout : public ::testing::Test {
 protected:
  void SetUp() override { driver.start(form); }
  FormsDriver driver;
  Form form{shell::ft757Layout()};
};

TEST_F(Ft757Layout, TitleLineCarriesTheCaptionBetweenItsButtons) {
  std::string top = driver.row(0);
  const std::string& caption = form.layout().caption;
  ASSERT_EQ(caption.size(), 69u);
  EXPECT_EQ(top.substr(4, 69), caption);
  EXPECT_EQ(top.substr(4, 69), kTitle);
  EXPECT_EQ(top.substr(0, 4), "+[-]");
  EXPECT_EQ(top.substr(73), "[v][^]+");
  EXPECT_EQ(driver.row(24), edged("+", 78, '-'));
  EXPECT_EQ(driver.cell(0, 10).bg, 7);
  EXPECT_EQ(driver.cell(0, 10).fg, 0);
}

TEST_F(Ft757Layout, MenuBarOnRowOne) {
  EXPECT_EQ(driver.row(1).substr(0, 26), "| File  Quit  Help  About ");
  EXPECT_EQ(driver.cell(1, 2).bg, 7);
  EXPECT_EQ(driver.cell(1, 2).fg, 0);
  auto about = MenuTitleRect(driver.ui(), form, ft757_form::menABOUT);
  ASSERT_TRUE(about);
  EXPECT_EQ(about->top, 1);
  EXPECT_EQ(driver.text(1, about->left + 1, 5), "About");
}

// The bare layout is the start-up screen written out by hand, all but the
// display's text, which start-up prints: every button in place, in its
// colours, with its caption.
TEST_F(Ft757Layout, EveryCellIsTheStartUpScreenButTheDisplaysText) {
  const testing_support::BlankSpan display[] = {{4, 42, 32}};
  EXPECT_TRUE(testing_support::MatchesGolden(driver.terminal().shown(), "main_window", display));
}

TEST_F(Ft757Layout, PictureBoxesHaveBordersAndClearedInteriors) {
  // Picture1 fills the interior: rows 2 to 23, columns 1 to 78.
  EXPECT_EQ(driver.row(2)[1], '+');
  EXPECT_EQ(driver.row(23)[78], '+');
  EXPECT_EQ(driver.cell(2, 1).bg, 1);
  EXPECT_EQ(driver.cell(2, 1).fg, 15);
  // Picture2: Picture1's interior starts at row 3, column 2.
  EXPECT_EQ(driver.row(3).substr(41, 34), edged("+", 32, '-'));
  EXPECT_EQ(driver.row(4).substr(42, 32), std::string(32, ' '));
  for (int col = 42; col < 74; ++col) EXPECT_EQ(driver.cell(4, col).bg, 3);
  // Picture3, yellow.
  EXPECT_EQ(driver.row(3)[3], '+');
  EXPECT_EQ(driver.cell(4, 10).bg, 14);
}

TEST_F(Ft757Layout, FrameLiesOnTheNotePadsTopBorder) {
  // Text1's corners at columns 3 and 38; the frame's own line between them.
  std::string row = driver.row(7);
  EXPECT_EQ(row[3], '+');
  EXPECT_EQ(row[38], '+');
  EXPECT_EQ(row[4], '+');
  EXPECT_EQ(row[37], '+');
  EXPECT_EQ(row.substr(5, 32), form.layout().controls.back().caption.substr(0, 32));
  EXPECT_EQ(row.substr(5, 32), kNotePadCaption);
  EXPECT_EQ(row.substr(13, 12), "\" Note Pad \"");
  // The note pad's text, four blanks, on its first interior row.
  EXPECT_EQ(driver.text(8, 4, 4), "    ");
  EXPECT_EQ(driver.cell(8, 4).bg, 7);
}

TEST_F(Ft757Layout, HelpPanelIsCutAtTheInteriorAndItsButtonAtThePanel) {
  driver.ui().setVisible(form, ft757_form::Picture1, false);
  driver.ui().setVisible(form, ft757_form::Picture4, true);
  driver.ui().setVisible(form, ft757_form::Command28, true);
  driver.run();
  // Picture4 (28 rows) stops at the interior's last row: no bottom border.
  EXPECT_EQ(driver.row(2).substr(1, 41), edged("+", 39, '-'));
  EXPECT_EQ(driver.row(23).substr(1, 41), edged("|", 39, ' '));
  // Command28 at interior (17, 32): rows 20 to 22 from column 34, cut at column 40.
  EXPECT_EQ(driver.row(20).substr(34, 8), "+------|");
  EXPECT_EQ(driver.row(21).substr(34, 8), "|CLOSE |");
  // Right of the panel lies the form's own background.
  EXPECT_EQ(driver.row(10).substr(42, 37), std::string(37, ' '));
  EXPECT_EQ(driver.cell(10, 50).bg, 7);
  EXPECT_FALSE(ControlVisible(form, ft757_form::Command15));
  EXPECT_FALSE(ScreenRect(driver.ui(), form, ft757_form::Command15));
}

TEST_F(Ft757Layout, RestoredThroughTheControlBoxAndMaximisedAgain) {
  driver.clickCell(0, 2);
  driver.run();
  driver.click(form, "Restore");
  driver.run();
  // Top 2, Left 14, Height 23, Width 66.
  EXPECT_EQ(driver.row(0), std::string(80, ' '));
  EXPECT_EQ(driver.row(2).substr(14, 4), "+[-]");
  EXPECT_EQ(driver.row(24)[14], '+');
  EXPECT_EQ(driver.row(24)[79], '+');
  EXPECT_EQ(driver.row(3).substr(15, 6), " File ");
  // The panel is cut at the smaller interior: "UP 10 Hz" now at row 4+1+3, column 15+1+39.
  EXPECT_EQ(driver.text(8, 55, 14), centredIn("UP 10 Hz", 14));
  auto rect = ScreenRect(driver.ui(), form, ft757_form::Command8);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->left + rect->width, 79);  // cut at the frame

  driver.clickCell(2, 14 + 66 - 3);  // the maximise button
  driver.run();
  EXPECT_EQ(driver.row(0).substr(4, 69), form.layout().caption);
  EXPECT_EQ(driver.row(0).substr(4, 69), kTitle);
  expectButton(driver, {ft757_form::Command2, 22, 3, 1, 18, 0, 12, "RETURN TO DOS"});
}

TEST(MemoryLayout, NoMenuBarAndTwentySevenMemoriesInPlace) {
  FormsDriver driver;
  Form form(memory::memoryLayout());
  driver.start(form);
  // The caption centred on the frame line, between the title line's buttons.
  EXPECT_EQ(driver.row(0).substr(4, 69), std::string(31, '-') + "Memory" + std::string(32, '-'));
  // Picture1 starts right under the title line.
  EXPECT_EQ(driver.row(1).substr(1, 78), edged("+", 76, '-'));
  EXPECT_EQ(driver.cell(1, 1).bg, 3);
  expectButton(driver, {memory_form::Command1, 2, 3, 3, 22, 0, 9, "Make New Memory File"});
  expectButton(driver, {memory_form::Command2, 2, 27, 3, 24, 0, 12, "Return to main window"});
  expectButton(driver, {memory_form::Command3, 2, 54, 3, 23, 0, 14, "Load File To Memories"});
  // Three columns of nine, black on light grey, every other row from row 6.
  const int columns[] = {3, 27, 53};
  for (int k = 1; k <= 27; ++k) {
    const std::string name = "Command" + std::to_string(k + 3);
    expectButton(driver, {name.c_str(), 6 + 2 * ((k - 1) % 9), columns[(k - 1) / 9], 1,
                          k <= 9 ? 12 : 13, 0, 7, "Memory " + std::to_string(k)});
  }
  // Memory 9, 18 and 27 on the last row of the interior, then the borders.
  for (int memory : {9, 18, 27}) {
    auto r = ScreenRect(driver.ui(), form, memory_form::memoryButton(memory));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->top, 22);
  }
  EXPECT_EQ(driver.row(23)[1], '+');
  EXPECT_EQ(driver.row(24)[0], '+');
}

}  // namespace

namespace {

TEST(MemoryLayout, TabRunsFromTheTopButtonsThroughTheMemoriesInNumberOrder) {
  FormsDriver driver;
  Form form(memory::memoryLayout());
  std::vector<std::string> focused;
  for (const auto& c : form.layout().controls)
    form.on(c.name, forms::Event::GotFocus, [&, n = c.name] { focused.push_back(n); });
  driver.start(form);
  focused.clear();
  for (int i = 0; i < 31; ++i) driver.key("\t");
  driver.run();
  std::vector<std::string> expected;
  for (int n = 1; n <= 30; ++n) expected.push_back("Command" + std::to_string(n));
  expected.push_back("Picture1");
  EXPECT_EQ(focused, expected);
}

}  // namespace
