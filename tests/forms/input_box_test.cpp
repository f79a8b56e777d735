// SPDX-License-Identifier: GPL-3.0-or-later
// The input box and the message box: their place, editing, their answers, and
// the Paint that what they covered receives once the handler has returned.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/terminal/keys.h"
#include "support/forms_driver.h"

namespace {

using forms::ControlKind;
using forms::Event;
using forms::Form;
using platform::Key;
using testing_support::FormsDriver;
using testing_support::ScriptExhausted;

// A panel over the whole interior (rows 2..22, columns 2..77 inside its
// border) that paints itself full of P, with a button on it.
forms::FormLayout panelLayout() {
  forms::FormLayout f{.name = "Panel",
                      .caption = "Panel",
                      .back = platform::kLightGrey,
                      .fore = platform::kBlack,
                      .restored = {0, 0, 25, 80},
                      .maximised = true};
  f.controls = {
      {.name = "Panel",
       .kind = ControlKind::PictureBox,
       .top = 0,
       .left = 0,
       .height = 23,
       .width = 78,
       .back = platform::kBlue,
       .fore = platform::kBrightWhite,
       .tabIndex = 0},
      {.name = "Ask",
       .kind = ControlKind::CommandButton,
       .caption = "Ask",
       .container = "Panel",
       .top = 0,
       .left = 0,
       .height = 1,
       .width = 10,
       .back = platform::kGreen,
       .fore = platform::kBlack,
       .tabIndex = 1},
      {.name = "Late",
       .kind = ControlKind::PictureBox,
       .container = "Panel",
       .top = 18,
       .left = 0,
       .height = 3,
       .width = 10,
       .back = platform::kCyan,
       .fore = platform::kBlack,
       .tabIndex = 2,
       .visible = false},
  };
  return f;
}

// The box's parts on the screen: the box at rows 5..19, columns 17..62.
constexpr int kOkRow = 8, kOkCol = 55;
constexpr int kCancelRow = 11, kCancelCol = 55;
constexpr int kFieldRow = 17, kFieldCol = 20;

// A button (1 the left) pressed on one cell and released on another.
void slide(FormsDriver& d, int fromRow, int fromCol, int toRow, int toCol, int button = 1) {
  using platform::MouseEvent;
  d.terminal().event(MouseEvent{MouseEvent::Action::Press, fromRow, fromCol, button});
  d.terminal().event(MouseEvent{MouseEvent::Action::Release, toRow, toCol, button});
}

class Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    form.on("Panel", Event::Paint, [this] {
      for (int r = 0; r < 21; ++r) {
        driver.ui().setPrintPosition(form, "Panel", 0, r);
        driver.ui().print(form, "Panel", {std::string(76, 'P')});
      }
      log.push_back("paint");
    });
    form.on("Ask", Event::Click, [this] { askHandler(); });
    driver.start(form);
    log.clear();
  }
  // Ask opens an input box; what it does before and after is up to the test.
  // A form binds each event once, so Ask's one handler runs whatever the test set last.
  void onAsk(std::function<void()> handler) { askHandler = std::move(handler); }
  std::string ask(const std::string& prompt = "Name?", const std::string& title = "T",
                  const std::string& defaultText = "def") {
    std::string answer;
    onAsk([&, prompt, title, defaultText] {
      answer = driver.ui().inputBox(prompt, title, defaultText);
    });
    driver.click(form, "Ask");
    return answer;
  }
  // What a frame presented now would show, in the middle of a handler.
  bool blankPanelCell(int row, int col) {
    driver.console().flush();
    const platform::Cell& c = driver.cell(row, col);
    return c.ch == U' ' && c.bg == 1;
  }
  FormsDriver driver;
  Form form{panelLayout()};
  std::vector<std::string> log;
  std::function<void()> askHandler = [] {};
};

TEST_F(Dialog, UncoveredPanelPaintsOnlyAfterTheHandlerHasFinished) {
  onAsk([this] {
    log.push_back("start");
    log.push_back("answer " + driver.ui().inputBox("Name?", "T", "def"));
    // The box has closed: what it covered is blank, the rest as it was.
    log.push_back(blankPanelCell(10, 30) ? "blank" : "not blank");
    log.push_back(blankPanelCell(3, 30) ? "blank" : "kept");
    log.push_back("end");
  });
  driver.click(form, "Ask");
  driver.type("abc");
  driver.key("\r");
  driver.run();
  EXPECT_EQ(log,
            (std::vector<std::string>{"start", "answer abc", "blank", "kept", "end", "paint"}));
  EXPECT_EQ(driver.text(10, 17, 46), std::string(46, 'P'));
}

TEST_F(Dialog, AnswersOfTheBox) {
  struct Case {
    const char* name;
    std::function<void(FormsDriver&)> input;
    std::string answer;
  };
  const Key esc = Key::Escape, tab = Key::Tab;
  const Case cases[] = {
      {"Esc", [&](auto& d) { d.type("typed"), d.key(esc); }, ""},
      {"Cancel clicked", [](auto& d) { d.type("typed"), d.clickCell(kCancelRow, kCancelCol); }, ""},
      {"Enter on Cancel", [&](auto& d) { d.type("typed"), d.key(tab), d.key(tab), d.key("\r"); },
       ""},
      {"Space on Cancel", [&](auto& d) { d.type("typed"), d.key(tab), d.key(tab), d.key(" "); },
       ""},
      {"Enter", [](auto& d) { d.type("typed"), d.key("\r"); }, "typed"},
      {"OK clicked", [](auto& d) { d.type("typed"), d.clickCell(kOkRow, kOkCol); }, "typed"},
      {"Enter on OK", [&](auto& d) { d.type("typed"), d.key(tab), d.key("\r"); }, "typed"},
      {"the default", [](auto& d) { d.key("\r"); }, "def"},
      {"End keeps the default", [](auto& d) { d.key(Key::End), d.type("x"), d.key("\r"); }, "defx"},
      {"a click places the caret",
       [](auto& d) { d.clickCell(kFieldRow, kFieldCol + 1), d.type("X"), d.key("\r"); }, "dXef"},
      // A press and a release on different buttons click neither: the box
      // stays open, and the input that follows decides.
      {"pressed on Cancel, released on OK",
       [](auto& d) {
         d.type("typed"), slide(d, kCancelRow, kCancelCol, kOkRow, kOkCol);
         d.clickCell(kCancelRow, kCancelCol);
       },
       ""},
      {"the right button on OK",
       [&](auto& d) { d.type("typed"), slide(d, kOkRow, kOkCol, kOkRow, kOkCol, 3), d.key(esc); },
       ""},
      {"pressed on OK, released on Cancel",
       [](auto& d) {
         d.type("typed"), slide(d, kOkRow, kOkCol, kCancelRow, kCancelCol);
         d.key("\r");
       },
       "typed"},
      {"back to the field",
       [&](auto& d) { d.key(tab), d.key(tab), d.key(tab), d.type("new"), d.key("\r"); }, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer = "unset";
    onAsk([&] { answer = driver.ui().inputBox("Name?", "T", "def"); });
    driver.click(form, "Ask");
    c.input(driver);
    driver.run();
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(driver.terminal().scriptEmpty());
  }
}

TEST_F(Dialog, BoxIsDrawnAsLaidOut) {
  onAsk([this] {
    driver.ui().inputBox(
        "Please Enter the Name you would like the new bank of 20 memory frequencies to be called!",
        "INPUT FILE NAME", "Enter file name here ->");
  });
  driver.click(form, "Ask");
  EXPECT_THROW(driver.run(), ScriptExhausted);  // what shows while it waits for a key
  // The frame, 15 x 46 at column 17, with the title on its top line.
  EXPECT_EQ(driver.text(5, 17, 46),
            "+" + std::string(14, '-') + "INPUT FILE NAME" + std::string(15, '-') + "+");
  EXPECT_EQ(driver.text(19, 17, 46), "+" + std::string(44, '-') + "+");
  EXPECT_EQ(driver.cell(12, 30).bg, 7);
  EXPECT_EQ(driver.cell(5, 30).fg, 0);
  // The prompt broken between words in its 30-column label from (7, 19).
  const char* prompt[] = {"Please Enter the Name you", "would like the new bank of 20",
                          "memory frequencies to be", "called!"};
  for (int i = 0; i < 4; ++i) {
    std::string expected = prompt[i];
    expected.resize(30, ' ');
    EXPECT_EQ(driver.text(7 + i, 19, 30), expected);
  }
  // OK and Cancel, 3 x 10 at column 51.
  EXPECT_EQ(driver.text(7, 51, 10), "+--------+");
  EXPECT_EQ(driver.text(8, 51, 10), "|   OK   |");
  EXPECT_EQ(driver.text(11, 51, 10), "| Cancel |");
  EXPECT_EQ(driver.text(12, 51, 10), "+--------+");
  // The entry field, 3 x 41 from (16, 19), its default text selected and the caret after it.
  EXPECT_EQ(driver.text(16, 19, 41), "+" + std::string(39, '-') + "+");
  EXPECT_EQ(driver.text(kFieldRow, kFieldCol, 24), "Enter file name here -> ");
  EXPECT_EQ(driver.cell(kFieldRow, kFieldCol).bg, 0);
  EXPECT_EQ(driver.cell(kFieldRow, kFieldCol + 23).bg, 7);
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kFieldRow, kFieldCol + 23}));
}

TEST_F(Dialog, LongEntriesScrollWithinTheField) {
  std::string typed;
  for (int i = 0; i < 45; ++i) typed += char('a' + i % 26);
  ask();
  driver.type(typed);
  EXPECT_THROW(driver.run(), ScriptExhausted);
  EXPECT_EQ(driver.text(kFieldRow, kFieldCol, 39), typed.substr(7) + " ");
  EXPECT_EQ(driver.text(kFieldRow, kFieldCol + 39, 1), "|");
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kFieldRow, kFieldCol + 38}));
}

// The cursor goes with the focus round the box: shown at the insertion point,
// hidden on the first letter of OK and of Cancel.
TEST_F(Dialog, TheCursorFollowsTheFocusInTheBox) {
  const platform::Cursor field{true, kFieldRow, kFieldCol + 3};  // after "def"
  const std::vector<platform::Cursor> expected = {field, {false, 8, 55}, {false, 11, 53}, field};
  std::vector<platform::Cursor> shown;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    driver.terminal().whenWaiting([&, last = i + 1 == expected.size()] {
      shown.push_back(driver.terminal().cursor());
      driver.key(last ? Key::Escape : Key::Tab);
    });
  }
  ask();
  driver.run();
  EXPECT_EQ(shown, expected);
}

TEST_F(Dialog, PendingPaintIsServedWhileTheBoxWaitsAndShowScreenFails) {
  form.on("Late", Event::Paint, [this] {
    try {
      driver.ui().showScreen();
      log.push_back("shown");
    } catch (const platform::Failure& f) {
      log.push_back(f.what());
    }
    driver.key("\r");  // the user answers only now
  });
  onAsk([this] {
    driver.ui().setVisible(form, "Late", true);
    log.push_back("answer " + driver.ui().inputBox("Name?"));
    log.push_back("end");
  });
  driver.click(form, "Ask");
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{platform::message::kModalFormDisplayed, "answer ", "end",
                                           "paint"}));
}

TEST_F(Dialog, MessageBoxShowsItsTextAndClosesWithOk) {
  onAsk([this] {
    driver.ui().messageBox("Device unavailable");
    log.push_back("closed");
  });
  driver.click(form, "Ask");
  EXPECT_THROW(driver.run(), ScriptExhausted);
  int row = -1;
  for (int r = 0; r < 25; ++r)
    if (driver.row(r).find("Device unavailable") != std::string::npos) row = r;
  ASSERT_GE(row, 0);
  ASSERT_NE(driver.row(row + 3).find("OK"), std::string::npos);
  // OK, its only control, has the focus; the hidden cursor stands on the
  // message's first character, where a reader that says its row says it.
  const int col = int(driver.row(row).find("Device unavailable"));
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{false, row, col}));
  EXPECT_EQ(driver.terminal().title(), "Device unavailable, OK button");

  for (const char* key : {"\r", "\x1b", " "}) {
    log.clear();
    driver.click(form, "Ask");
    driver.key(key);
    driver.run();
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "paint"}));
  }
}

// As a window's control gets the focus back from a dialogue: once the last
// box has gone and the handler has returned, before what the box covered
// paints, and the title names it again.
TEST_F(Dialog, TheFocusComesBackWithItsGotFocusWhenTheLastBoxCloses) {
  form.on("Ask", Event::GotFocus, [this] { log.push_back("focus"); });
  onAsk([this] {
    driver.ui().messageBox("File not found");
    log.push_back("closed");
  });
  driver.click(form, "Ask");
  driver.terminal().whenWaiting([this] { driver.key("\r"); });  // the box on the screen
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{"focus", "closed", "focus", "paint"}));
  const std::vector<std::string>& titles = driver.terminal().titles;
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[titles.size() - 2], "File not found, OK button");
  EXPECT_EQ(titles.back(), "Ask, button");
}

TEST_F(Dialog, MessageBoxClosesOnlyForAPressAndAReleaseOnItsOk) {
  onAsk([this] {
    driver.ui().messageBox("Device unavailable");
    log.push_back("closed");
  });
  // Where the user sees OK, with the box open.
  int okRow = -1, okCol = -1;
  driver.terminal().whenWaiting([&] {
    for (int r = 0; r < 25 && okRow < 0; ++r) {
      const std::size_t at = driver.row(r).find(" OK ");
      if (at != std::string::npos) okRow = r, okCol = int(at) + 1;
    }
    driver.key("\r");
  });
  driver.click(form, "Ask");
  driver.run();
  ASSERT_GE(okRow, 0);

  // After a slide the box must still be open: the program waits for the
  // user with it on the screen, and the Enter given then closes it.
  auto stillOpenThenEnter = [&] {
    driver.terminal().whenWaiting([&] {
      log.push_back("still open");
      driver.key("\r");
    });
  };
  const struct {
    const char* name;
    std::function<void()> input;
    std::vector<std::string> log;
  } cases[] = {
      {"OK clicked", [&] { driver.clickCell(okRow, okCol); }, {"closed", "paint"}},
      {"pressed on OK, released off it",
       [&] { slide(driver, okRow, okCol, okRow - 3, okCol), stillOpenThenEnter(); },
       {"still open", "closed", "paint"}},
      {"pressed off OK, released on it",
       [&] { slide(driver, okRow - 3, okCol, okRow, okCol), stillOpenThenEnter(); },
       {"still open", "closed", "paint"}},
      {"the right button on OK",
       [&] { slide(driver, okRow, okCol, okRow, okCol, 3), stillOpenThenEnter(); },
       {"still open", "closed", "paint"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    driver.click(form, "Ask");
    c.input();
    driver.run();
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(driver.terminal().scriptEmpty());
  }
}

}  // namespace
