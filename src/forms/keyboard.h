// SPDX-License-Identifier: GPL-3.0-or-later
// What a key does to the form that takes the keyboard (the one in front, or
// the dialogue box on top): a Ctrl shortcut clicks its menu item whatever
// has the focus; while the menu bar is in use the key is the menu's; F10 and
// Alt with a title's letter take the bar; Tab and Shift+Tab move the focus;
// Esc clicks the cancel button; the rest belongs to the focused control, and
// Enter that no control takes clicks the default button.
#pragma once

#include "forms/form_state.h"
#include "forms/input_action.h"
#include "forms/menu.h"
#include "platform/terminal/keys.h"

namespace forms {

InputAction keyAction(FormState& form, Menu& menu, const platform::KeyEvent& key);

}  // namespace forms
