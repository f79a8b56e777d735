// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer: forms with their controls and menus, the input box, and the
// event loop that dispatches one input event at a time to the bound handlers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/layout.h"
#include "platform/screen/console.h"
#include "platform/screen/print_item.h"

namespace forms {

enum class Event { Load, Click, Paint, GotFocus };
using Handler = std::function<void()>;

class WindowLayer;
// Their working state (form_state.h, layer_impl.h), shared by the layer's modules.
struct FormState;
struct WindowLayerImpl;

// A form: its layout, the handlers bound to it, and its state while the program runs.
class Form {
 public:
  explicit Form(FormLayout layout);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Binds a handler to (target, event); the target is a control, a menu entry,
  // or the form itself by its own name. An event without a handler does nothing;
  // binding the same event of the same target twice throws std::logic_error.
  void on(const std::string& target, Event event, Handler handler);
  // What a screen reader is told the control is when the focus comes to it
  // (the terminal's title names it), in place of the layer's own words: a
  // button's caption and "button", a text box's "edit", the text a picture
  // box shows. Describing a control twice throws std::logic_error.
  void describe(const std::string& control, std::function<std::string()> words);

  const FormLayout& layout() const;
  const std::string& name() const;
  bool loaded() const;
  bool visible() const;
  bool controlVisible(const std::string& control) const;
  // The text of a text box, as the user has edited it.
  const std::string& text(const std::string& control) const;
  // A picture box's print position.
  int currentX(const std::string& picture) const;
  int currentY(const std::string& picture) const;

 private:
  friend class WindowLayer;
  friend struct WindowLayerImpl;
  std::unique_ptr<FormState> state_;
};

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

  // One turn of the loop: takes at most one input event (waiting up to
  // timeoutMs) and dispatches it; when no input is waiting, serves pending
  // Paint requests. Returns false when there was nothing to do.
  bool step(int timeoutMs);
  // Dispatches until no input is waiting and no Paint is pending.
  void runUntilIdle();

  // Where a control, a menu title or an open menu's item stands on the screen
  // (screen cells from 0), when it is showing.
  std::optional<Rect> screenRect(const Form& form, const std::string& control) const;
  std::optional<Rect> menuTitleRect(const Form& form, const std::string& title) const;

 private:
  platform::Console& console_;
  std::unique_ptr<WindowLayerImpl> impl_;
};

}  // namespace forms
