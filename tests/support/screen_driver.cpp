// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_driver.h"

#include <stdexcept>

#include "support/forms_probe.h"

namespace testing_support {

namespace {
// Turns a control or menu title, looked up by name in the window layer, into a mouse click on the
// scripted terminal, and letters into Ctrl and Alt keys. Only openAndClickItem runs the program;
// the rest just queue input.
void clickCentre(ScriptedTerminal& terminal, const std::optional<forms::Rect>& r,
                 const std::string& what) {
  if (!r) throw std::logic_error(what + " is not showing");
  // Rounds down: top 10, height 1 gives row 10; left 0, width 8 gives column 3.
  terminal.click(r->top + (r->height - 1) / 2, r->left + (r->width - 1) / 2);
}
}  // namespace

void ScreenDriver::click(const forms::Form& form, const std::string& control) {
  clickCentre(t_, ScreenRect(ui(), form, control), control);
}

void ScreenDriver::clickMenuTitle(const forms::Form& form, const std::string& title) {
  clickCentre(t_, MenuTitleRect(ui(), form, title), title);
}

void ScreenDriver::openAndClickItem(const forms::Form& form, const std::string& title,
                                    const std::string& item) {
  clickMenuTitle(form, title);
  // The title's click must be handled before the item's rectangle is looked up.
  run();
  click(form, item);
}

void ScreenDriver::ctrl(char letter) {
  t_.key(platform::KeyEvent::ctrl(letter));
}

void ScreenDriver::alt(char letter) {
  t_.key(platform::KeyEvent::alt(letter));
}

}  // namespace testing_support
