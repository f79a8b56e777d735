// SPDX-License-Identifier: GPL-3.0-or-later
// Forms on the screen: Load, showing and hiding forms, handing the screen to a
// text loop and taking it back, the end of the program, resizes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/screen/speaker.h"
#include "support/forms_driver.h"
#include "support/forms_probe.h"
#include "support/small_form.h"

namespace {

using forms::Event;
using forms::Form;
using testing_support::FormsDriver;
using testing_support::ScreenRect;

using testing_support::SmallForm;

// Tests how the window layer loads, shows, hides and repaints forms on a scripted terminal. The
// fixture gives two small forms handlers that append to one shared log, so a test can compare the
// order of Load, Paint and its own steps with a single list. Tests queue clicks or events on the
// driver, let it run, then check the log and the text on the screen. Most changes made inside a
// Click handler take effect at once, but Paint waits until the loop has no input left.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Form* f : {&one, &two}) {
      f->on(f->name(), Event::Load, [this, f] {
        // Records whether the form was already visible, so a plain "One load" in an expected log
        // also proves that Load ran before the form showed.
        log.push_back(f->name() + std::string(f->visible() ? " load visible" : " load"));
      });
      f->on("Box", Event::Paint, [this, f] {
        log.push_back(f->name() + " paint");
        // Back to Box's top left on each Paint, so the name lands at screen cell (2, 2) however
        // often the handler runs.
        driver.ui().setPrintPosition(*f, "Box", 0, 0);
        driver.ui().print(*f, "Box", {f->name()});
      });
    }
  }
  FormsDriver driver;
  Form one{SmallForm("One")}, two{SmallForm("Two")};
  std::vector<std::string> log;
};

// Two paints but one load: hiding and showing again repaints the form without loading it a second
// time.
TEST_F(Screen, LoadRunsOnceBeforeTheFormShows) {
  driver.start(one);
  driver.ui().hide(one);
  driver.ui().show(one);
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{"One load", "One paint", "One paint"}));
  EXPECT_TRUE(driver.ui().formsShowing());
}

// The text screen may not draw while forms show; the speaker sounds all the same.
TEST_F(Screen, TheSpeakerSoundsWhileFormsShow) {
  driver.start(one);
  ASSERT_TRUE(driver.ui().formsShowing());
  platform::Speaker speaker(driver.console());
  // The bell and the tones are counted apart, so bells must still be 1 after sound() has added its
  // one tone.
  speaker.beep();
  speaker.sound(440, 1);
  EXPECT_EQ(driver.terminal().bells, 1);
  EXPECT_EQ(driver.terminal().tones.size(), 1u);
}

TEST_F(Screen, HandlersBindOnlyToNamesTheFormHas) {
  Form fresh{SmallForm("Fresh")};
  EXPECT_THROW(fresh.on("Box2", Event::Paint, [] {}), std::invalid_argument);
  // The form's own name counts as a name it has; that is how the fixture binds Load.
  EXPECT_NO_THROW(fresh.on("Fresh", Event::Load, [] {}));
  EXPECT_NO_THROW(fresh.on("Go", Event::Click, [] {}));
}

TEST_F(Screen, HidingAFormLoadsItFirst) {
  driver.ui().hide(two);
  EXPECT_TRUE(two.loaded());
  EXPECT_FALSE(two.visible());
  EXPECT_EQ(log, std::vector<std::string>{"Two load"});
}

// Showing a form inside a handler runs its Load on the spot, before "switched" is logged, while
// its Paint comes only after the handler has returned.
TEST_F(Screen, SwitchingFormsShowsTheOtherAndItPaints) {
  driver.start(one);
  log.clear();
  two.on("Go", Event::Click, [] {});
  one.on("Go", Event::Click, [this] {
    driver.ui().hide(one);
    driver.ui().show(two);
    log.push_back("switched");
  });
  driver.click(one, "Go");
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{"Two load", "switched", "Two paint"}));
  EXPECT_EQ(driver.text(2, 2, 3), "Two");
  EXPECT_EQ(driver.text(0, 37, 3), "Two");
}

TEST_F(Screen, HandedToATextLoopAndTakenBack) {
  driver.start(one);
  log.clear();
  one.on("Go", Event::Click, [this] {
    driver.ui().hideScreen();
    log.push_back(driver.ui().formsShowing() ? "forms" : "text");
    driver.console().cells().at(12, 40).ch = U'#';  // the loop draws as it likes
    driver.ui().showScreen();
    // Looks at Box's first cell straight after showScreen(), before any Paint could refill it; the
    // log then has "cleared" ahead of "One paint".
    log.push_back(driver.console().cells().at(2, 2).ch == U' ' ? "cleared" : "kept");
  });
  driver.ui().print(one, "Box", {"old"});
  driver.click(one, "Go");
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{"text", "cleared", "One paint"}));
  EXPECT_EQ(driver.text(2, 2, 3), "One");
  EXPECT_EQ(driver.text(12, 40, 1), " ");
  EXPECT_TRUE(driver.ui().formsShowing());
}

TEST_F(Screen, HiddenScreenIsBlankAndDispatchesNothing) {
  bool clicked = false;
  one.on("Go", Event::Click, [&] { clicked = true; });
  driver.start(one);
  // The button's place is looked up while the form still shows, so the click can be aimed at that
  // bare cell once the screen is hidden.
  auto go = ScreenRect(driver.ui(), one, "Go");
  driver.ui().hideScreen();
  ASSERT_TRUE(go);
  driver.clickCell(go->top, go->left);
  driver.run();
  EXPECT_FALSE(clicked);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(driver.row(r), std::string(80, ' '));
  EXPECT_FALSE(driver.ui().formsShowing());
}

TEST_F(Screen, EndLeavesTheLoopWithItsCode) {
  one.on("Go", Event::Click, [this] { driver.ui().end(3); });
  driver.start(one);
  driver.click(one, "Go");
  EXPECT_EQ(driver.run(), 3);
  // Outside the loop nothing turns the exception into a return value, so end() reaches the caller
  // as ProgramEnd.
  EXPECT_THROW(driver.ui().end(), platform::ProgramEnd);
}

TEST_F(Screen, ClearAwayBlanksEverything) {
  driver.start(one);
  driver.ui().clearAway();
  // The loop does not run in this test, so the console is flushed by hand before the rows are
  // read.
  driver.console().flush();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(driver.row(r), std::string(80, ' '));
  EXPECT_FALSE(driver.ui().formsShowing());
}

TEST_F(Screen, ResizeDrawsEverythingAgain) {
  driver.start(one);
  driver.console().cells().at(20, 20).ch = U'#';  // as if the terminal lost it
  // The terminal grows to 100 columns, yet the form's name is expected at column 37 as before: the
  // screen is redrawn, not laid out anew.
  driver.terminal().event(platform::ResizeEvent{30, 100});
  driver.run();
  EXPECT_EQ(driver.text(20, 20, 1), " ");
  EXPECT_EQ(driver.text(0, 37, 3), "One");
}

TEST_F(Screen, RunDispatchesUntilTheEnd) {
  one.on("Go", Event::Click, [this] {
    log.push_back("go");
    driver.ui().end(7);
  });
  // Queued before the form shows, hence a cell and not a control name.
  driver.clickCell(11, 3);  // Go, at interior (10, 0)
  try {
    driver.ui().show(one);
    driver.ui().run();
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 7);
  }
  // Input was waiting all along, so the first Paint never got its turn.
  EXPECT_EQ(log, (std::vector<std::string>{"One load", "go"}));
}

}  // namespace
