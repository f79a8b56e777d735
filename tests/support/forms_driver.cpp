#include "forms_driver.h"

#include <stdexcept>

#include "platform/failure.h"
#include "platform/keys.h"

namespace testing_support {

namespace {
void clickCentre(ScriptedTerminal& terminal, const std::optional<forms::Rect>& r,
                 const std::string& what) {
  if (!r) throw std::logic_error(what + " is not showing");
  terminal.click(r->top + (r->height - 1) / 2, r->left + (r->width - 1) / 2);
}
}  // namespace

void FormsDriver::start(forms::Form& form) {
  ui_.show(form);
  ui_.runUntilIdle();
}

void FormsDriver::click(const forms::Form& form, const std::string& control) {
  clickCentre(terminal_, ui_.screenRect(form, control), control);
}

void FormsDriver::clickMenuTitle(const forms::Form& form, const std::string& title) {
  clickCentre(terminal_, ui_.menuTitleRect(form, title), title);
}

void FormsDriver::openAndClickItem(const forms::Form& form, const std::string& title,
                                   const std::string& item) {
  clickMenuTitle(form, title);
  run();
  click(form, item);
}

void FormsDriver::ctrl(char letter) {
  terminal_.key(platform::keys::ctrl(letter));
}

void FormsDriver::alt(char letter) {
  terminal_.key(platform::keys::extended(platform::keys::altScan(letter)));
}

void FormsDriver::extended(unsigned char scan) {
  terminal_.key(platform::keys::extended(scan));
}

std::optional<int> FormsDriver::run() {
  try {
    ui_.runUntilIdle();
  } catch (const platform::ProgramEnd& end) {
    console_.flush();
    return end.code;
  }
  return std::nullopt;
}

}  // namespace testing_support
