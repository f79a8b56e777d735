// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer: forms with their controls and menus, the input box and
// the message box, and the event loop that dispatches one input event at a
// time to the bound handlers.
#pragma once

#include <functional>
#include <string>

#include "forms/composer.h"
#include "forms/deferred_events.h"
#include "forms/desktop.h"
#include "forms/event.h"
#include "forms/form.h"
#include "forms/input_action.h"
#include "forms/layout.h"
#include "forms/menu.h"
#include "forms/modal_stack.h"
#include "forms/mouse_press.h"
#include "platform/screen/console.h"
#include "platform/screen/print_item.h"
#include "platform/terminal/input_event.h"

namespace forms {

class WindowLayer {
 public:
  explicit WindowLayer(platform::Console& console);
  ~WindowLayer();
  WindowLayer(const WindowLayer&) = delete;
  WindowLayer& operator=(const WindowLayer&) = delete;

  // Dispatches events until the program ends (end() throws
  // platform::ProgramEnd, which leaves this call). The start-up form is shown
  // first, with show().
  [[noreturn]] void run();
  // Dispatches until no input is waiting and no Paint is pending.
  void runUntilIdle();

  // Loads the form if needed (its Load runs first) and shows it.
  void show(Form& form);
  void hide(Form& form);
  // Hiding a picture box hides every control inside it.
  void setVisible(Form& form, const std::string& control, bool visible);

  void setPrintPosition(Form& form, const std::string& picture, int currentX, int currentY);
  // Prints the items at the print position; no wrap, characters past the
  // interior's right edge are not shown while CurrentX still advances.
  void print(Form& form, const std::string& picture, const platform::PrintItems& items,
             bool lineEnd = true);

  // Modal: returns the entry text on Enter or OK, the empty text on Esc or Cancel.
  std::string inputBox(const std::string& prompt, const std::string& title = "",
                       const std::string& defaultText = "");
  // Modal: a message and an OK button.
  void messageBox(const std::string& message);

  // Hands the whole text screen to the caller, and takes it back.
  void hideScreen();
  void showScreen();
  // Whether the screen of forms is showing: taken back, with a form shown.
  // While it is, the text screen may not draw.
  bool formsShowing() const;

  // Ends the program with this exit code (throws platform::ProgramEnd).
  [[noreturn]] void end(int code = 0);

  // Clears every form away, before the message of an uncaught failure.
  void clearAway();

 private:
  friend class Form;        // tells the layer when it goes
  friend class FormsProbe;  // the tests' view of the working state

  FormState& adopt(Form& form);
  void forget(FormState& form);

  void load(FormState& form);
  void show(FormState& form);
  void setMaximised(FormState& form, bool maximised);

  // The one loop: steps until `done` holds. The start-up call runs it for
  // ever; a dialogue box runs it until the box is answered.
  void runUntil(const std::function<bool()>& done);
  // Takes at most one input event (waiting up to timeoutMs) and dispatches
  // it; when no input is waiting, raises one deferred event. Returns false
  // when there was nothing to do.
  bool step(int timeoutMs);
  void dispatch(const platform::InputEvent& event);
  void onMouse(FormState& form, const platform::MouseEvent& event);
  void perform(FormState& form, const InputAction& action);
  void runMenuCommand(FormState& form, const MenuCommand& command);
  // Runs a dialogue box over the forms until `answered` holds: input reaches
  // only the box, and Paint that the running handler left pending is served
  // while the box waits for the user.
  void runModal(FormState& box, const std::function<bool()>& answered);

  void raise(FormState& form, const std::string& target, Event event);
  // Moves the focus; GotFocus runs now (user input) or when next idle (inside a handler).
  void setFocus(FormState& form, int control, bool now);

  platform::Console& console_;
  Desktop desktop_;
  Menu menu_;  // the menu bar of the form in front
  MousePress press_;
  ModalStack boxes_;
  DeferredEvents deferred_;
  Composer composer_;
  bool screenShown_ = true;
};

}  // namespace forms
