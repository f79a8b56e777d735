// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the four kinds of control into their place on the screen.
#pragma once

#include <string>

#include "forms/canvas.h"
#include "forms/form_state.h"

namespace forms {

// A command button: the caption centred on its middle row; three rows and more
// get a frame. The focused button is drawn with its colours swapped.
void drawButton(Canvas& canvas, const Rect& r, const std::u32string& caption, int fg, int bg,
                bool focused);
// The first character drawButton shows of the caption (the start of its
// field when there is none): the hidden cursor stands there while the
// button has the focus.
platform::Cursor buttonCursor(const Rect& r, const std::u32string& caption);

// One control of a form, cut by the canvas's clip. Without colours
// (`colours` false) a frameless button that would show like the panel behind
// it is underlined, so that it stays apart from the panel.
void drawControl(Canvas& canvas, const FormState& form, int index, bool focused, bool colours);

}  // namespace forms
