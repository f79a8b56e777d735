// SPDX-License-Identifier: GPL-3.0-or-later
// The left button's press and release on the form that takes the mouse (the
// one in front, or the dialogue box on top). A press picks what lies under
// it: a menu title or item, a title line button, a control (which takes the
// focus, and a text box the caret); a release on the same thing clicks it.
#pragma once

#include "forms/form_state.h"
#include "forms/input_action.h"
#include "forms/menu.h"

namespace forms {

class MousePress {
 public:
  InputAction press(FormState& form, Menu& menu, int row, int col);
  InputAction release(const FormState& form, Menu& menu, int row, int col);

  // No press is waiting for its release any more (the screen handed over, a
  // box come up), or none on this form (it has gone).
  void clear() { down_ = {}; }
  void forget(const FormState& form);

 private:
  // What the press went down on.
  enum class On {
    Nothing,
    Control,   // `index`, clicked by a release on it
    Maximise,  // the title line's button, which a release on it works
    Title,     // menu title `index`; a title without items acts on its release
    Swallow,   // a menu item or the control box, or the press that closed a menu
  };
  struct Down {
    On on = On::Nothing;
    const FormState* form = nullptr;
    int index = -1;
  };

  InputAction pressMenu(FormState& form, Menu& menu, int row, int col);

  Down down_;
};

}  // namespace forms
