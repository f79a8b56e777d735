// SPDX-License-Identifier: GPL-3.0-or-later
// What a key or a mouse report asks of the window layer, once the part it
// reached (the menu, the press, a text box) has taken what is its own: the
// layer then moves the focus, raises Click, runs a menu command or redraws.
#pragma once

#include "forms/menu.h"

namespace forms {

struct InputAction {
  enum class Kind {
    None,
    Redraw,    // something shown has changed
    Focus,     // the focus goes to `control` now, its GotFocus with it
    Click,     // Click of `control`
    Menu,      // the menu has closed on `command`
    Maximise,  // the window is maximised or restored, whichever it is not
  } kind = Kind::None;
  int control = -1;
  MenuCommand command = {};
};

}  // namespace forms
