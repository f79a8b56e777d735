// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer's working state, shared by its modules: the forms it knows
// and their order on the screen, the open menu, the modal boxes, the mouse
// press in progress, and whether the screen of forms is showing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/focus_words.h"
#include "forms/form_state.h"
#include "forms/menu_bar.h"
#include "forms/modal.h"
#include "platform/screen/console.h"
#include "platform/terminal/input_event.h"

namespace forms {

struct WindowLayerImpl {
  explicit WindowLayerImpl(platform::Console& c) : console(c) {}
  ~WindowLayerImpl();

  static FormState& stateOf(Form& form) { return *form.state_; }
  static const FormState& stateOf(const Form& form) { return *form.state_; }

  // Forms register on first use and leave when destroyed (form_operations.cpp).
  FormState& adopt(Form& form);
  void forget(FormState& form);
  // The form that takes the keyboard: the visible one on top.
  FormState* active() const;

  // Operations (form_operations.cpp).
  void load(FormState& form);
  void show(FormState& form);
  void hide(FormState& form);
  void setVisible(FormState& form, const std::string& control, bool visible);
  void print(FormState& form, const std::string& picture, const platform::PrintItems& items,
             bool lineEnd);
  void hideScreen();
  void showScreen();
  void clearAway();
  void setMaximised(FormState& form, bool maximised);

  // The one loop (event_loop.cpp): steps until `done` holds. The start-up
  // call runs it for ever; a modal box runs it until the box is finished.
  void runUntil(const std::function<bool()>& done);
  // Modal boxes (modal_loop.cpp): runs the box until it is finished.
  void runModal(Modal& box);

  // Deferred events (deferred_events.cpp). Paint is only ever marked here, and
  // run by servePending when the loop is idle.
  void clearAndMarkShown(FormState& form);
  void uncover(const Rect& area);
  bool servePending();
  void raise(FormState& form, const std::string& target, Event event);
  // Moves the focus; GotFocus runs now (user input) or when next idle (inside a handler).
  void setFocus(FormState& form, int control, bool now);

  // Input (event_loop.cpp): the keyboard, and the menu commands it and the
  // mouse give.
  bool step(int timeoutMs);
  void dispatch(const platform::InputEvent& event);
  void onKey(const platform::KeyEvent& key);
  void runMenuCommand(FormState& form, const MenuCommand& command);
  // The mouse (mouse_input.cpp).
  void onMouse(const platform::MouseEvent& event);
  void onPress(FormState& form, int row, int col);
  bool onMenuPress(FormState& form, int row, int col);
  void onRelease(FormState& form, int row, int col);

  // Drawing (screen_render.cpp). A change only marks the screen; it is
  // composed from the state once, when the console next presents a frame.
  void render() { dirty = true; }
  void compose();

  platform::Console& console;
  std::vector<FormState*> known;
  std::vector<FormState*> zOrder;  // visible forms, the active one last
  std::vector<Modal*> modals;
  long boxesOpened = 0;
  MenuState menu;  // the active form's
  bool screenShown = true;
  bool dirty = true;
  int running = 0;  // handlers running now (one inside another while a box is open)
  // Where the focus was when the terminal's title last named it.
  FocusPlace announced;

  // A mouse press waiting for its release.
  struct Press {
    enum class Kind { None, Control, Maximise, Title, Swallow } kind = Kind::None;
    FormState* form = nullptr;
    int index = -1;  // control or menu title
  } press;
};

}  // namespace forms
