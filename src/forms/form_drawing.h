// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a form into its place on the screen: its frame and title line, and
// each kind of control.
#pragma once

#include <string>

#include "forms/canvas.h"
#include "forms/form_state.h"

namespace forms {

// The window filled with its colours and framed. A sizable one carries the
// control box, minimise and maximise on its title line and the caption
// centred between them; a dialogue the caption centred on its top line.
void drawFormFrame(Canvas& canvas, const FormState& form);

// A command button: the caption centred on its middle row; three rows and more
// get a frame. The focused button is drawn with its colours swapped.
void drawButton(Canvas& canvas, const Rect& r, const std::u32string& caption, platform::Colour fg,
                platform::Colour bg, bool focused);
// The first character drawButton shows of the caption (the start of its
// field when there is none): the hidden cursor stands there while the
// button has the focus.
platform::Cursor buttonCursor(const Rect& r, const std::u32string& caption);

// One control of a form, cut by the canvas's clip. Without colours
// (`colours` false) a frameless button that would show like the panel behind
// it is underlined, so that it stays apart from the panel.
void drawControl(Canvas& canvas, const FormState& form, int index, bool focused, bool colours);

}  // namespace forms
