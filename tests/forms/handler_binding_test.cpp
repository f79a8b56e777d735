// SPDX-License-Identifier: GPL-3.0-or-later
// Binding handlers: one handler per event of a control, refused a second time.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/forms_driver.h"
#include "support/small_form.h"

namespace {

using forms::Event;
using forms::Form;
using testing_support::FormsDriver;

// The small form with a menu bar: the title "Go" with the item "Run".
forms::FormLayout panel(const std::string& name) {
  forms::FormLayout f = testing_support::SmallForm(name);
  // The 'R' is the item's shortcut, so Ctrl+R can run menRUN without the menu being opened.
  f.menu = {{"menGO", "Go", {{"menRUN", "Run", 'R'}}}};
  return f;
}

TEST(HandlerBinding, SecondBindingOfAnEventIsRefusedNamingFormTargetAndEvent) {
  struct Case {
    const char* target;
    Event event;
    const char* message;
  };
  // The first target is the form's own name, for an event of the form itself. "Go" comes twice
  // with different events, and a menu item is bound by its name just as a control is.
  const Case cases[] = {
      {"Panel", Event::Load, "form Panel: Load of Panel is bound twice"},
      {"Go", Event::Click, "form Panel: Click of Go is bound twice"},
      {"Box", Event::Paint, "form Panel: Paint of Box is bound twice"},
      {"Go", Event::GotFocus, "form Panel: GotFocus of Go is bound twice"},
      {"menRUN", Event::Click, "form Panel: Click of menRUN is bound twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new form for each case, so the first binding cannot clash with one left by an earlier
    // case.
    Form form{panel("Panel")};
    form.on(c.target, c.event, [] {});
    try {
      form.on(c.target, c.event, [] {});
      // Reached only if on() returns normally; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "the second binding was taken";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(HandlerBinding, TheFirstHandlerStaysAfterARefusal) {
  FormsDriver driver;
  Form form{panel("Panel")};
  std::vector<std::string> clicks;
  form.on("Go", Event::Click, [&] { clicks.push_back("first"); });
  // The refusal must leave the earlier binding as it was: neither replaced by "second" nor
  // dropped, so one click logs "first" once.
  EXPECT_THROW(form.on("Go", Event::Click, [&] { clicks.push_back("second"); }), std::logic_error);
  driver.start(form);
  driver.click(form, "Go");
  driver.run();
  EXPECT_EQ(clicks, std::vector<std::string>{"first"});
}

TEST(HandlerBinding, OtherEventsAndOtherFormsAreSeparateBindingsEachRunningItsOwnHandler) {
  FormsDriver driver;
  Form one{panel("One")}, two{panel("Two")};
  std::vector<std::string> ran;
  // Makes a handler that logs the given name. It holds the vector by reference, so all five
  // handlers write to one list and their order across both forms can be checked.
  auto record = [&](const char* what) { return [&ran, what] { ran.push_back(what); }; };
  // The bindings differ by event, by target or, in the last, by form alone; none may count as a
  // repeat.
  ASSERT_NO_THROW(one.on("Go", Event::Click, record("One Go Click")));
  ASSERT_NO_THROW(one.on("Go", Event::GotFocus, record("One Go GotFocus")));
  ASSERT_NO_THROW(one.on("Box", Event::Paint, record("One Box Paint")));
  ASSERT_NO_THROW(one.on("menRUN", Event::Click, record("One menRUN Click")));
  ASSERT_NO_THROW(two.on("Go", Event::Click, record("Two Go Click")));
  driver.start(one);
  // Starting the form paints its box and runs no other handler bound here.
  EXPECT_EQ(ran, std::vector<std::string>{"One Box Paint"});

  ran.clear();
  // The shortcut is handled in a run of its own, so its entry comes before those of the click.
  driver.ctrl('R');
  driver.run();
  driver.click(one, "Go");  // the press gives it the focus, the release clicks it
  driver.run();
  EXPECT_EQ(ran, (std::vector<std::string>{"One menRUN Click", "One Go GotFocus", "One Go Click"}));

  ran.clear();
  driver.ui().hide(one);
  driver.ui().show(two);
  driver.run();
  driver.click(two, "Go");
  driver.run();
  // Form "One" has handlers for the same names, yet none of them runs. The focus leaves no entry
  // either, as "Two" binds only Click.
  EXPECT_EQ(ran, std::vector<std::string>{"Two Go Click"});
}

}  // namespace
