// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told has the focus: the words the window layer
// names it with in the terminal's title. They are made when the focus moves,
// from what it comes to, and not again while it stays: a reader speaks what
// is typed into a field itself.
#pragma once

#include <cstddef>
#include <string>

#include "forms/form_state.h"
#include "forms/menu.h"
#include "forms/modal_stack.h"

namespace forms {

// Where the focus is: the form in front; the box over it, and what in the
// box has it; the menu entry in use; or the form's control.
struct FocusPlace {
  const FormState* form = nullptr;
  const FormState* box = nullptr;
  std::size_t boxes = 0;
  long boxesOpened = 0;  // a box built where an earlier one stood is another
  int boxFocus = -1;
  int menuTitle = -1, menuItem = -1;
  bool menuDropped = false;
  int control = -1;
  friend bool operator==(const FocusPlace&, const FocusPlace&) = default;
};

FocusPlace focusPlace(const FormState* front, const Menu& menu, const ModalStack& boxes);

// The words for the focus as it is now, with the caption of the form in
// front first when `withCaption` is set (the window has just come up). A
// box's control is named by its own words.
std::u32string focusWords(const FormState* front, const Menu& menu, const ModalStack& boxes,
                          bool withCaption);

// A button's words: its caption, then "button".
std::u32string buttonWords(const std::u32string& caption);

}  // namespace forms
