// SPDX-License-Identifier: GPL-3.0-or-later
// The screen of forms as the console presents it: composed from the layer's
// state when a frame is due, and only when something has changed since the
// last one. The desktop, each visible form with its frame, title line, menu
// bar and controls, the open drop-down, then the dialogue boxes; the cursor on
// what takes the keys, and the terminal's title naming it.
#pragma once

#include "forms/desktop.h"
#include "forms/focus_words.h"
#include "forms/menu.h"
#include "forms/modal_stack.h"
#include "platform/screen/console.h"

namespace forms {

class Composer {
 public:
  // The next frame composes the screen afresh.
  void changed() { changed_ = true; }
  // Whatever takes the screen names itself in the title: the forms, when they
  // come back, are named anew.
  void forgetTitle() { named_ = {}; }

  void compose(platform::Console& console, const Desktop& desktop, const Menu& menu,
               const ModalStack& boxes);

 private:
  bool changed_ = true;
  FocusPlace named_;  // where the focus was when the title last named it
};

}  // namespace forms
