// SPDX-License-Identifier: GPL-3.0-or-later
// A modal dialogue box: while one is open, every input event goes to it.
#pragma once

#include <string>
#include <vector>

#include "forms/canvas.h"
#include "platform/terminal/cells.h"
#include "platform/terminal/input_event.h"

namespace forms {

class Modal {
 public:
  virtual ~Modal() = default;
  virtual Rect rect() const = 0;
  virtual void draw(Canvas& canvas) const = 0;
  // Where the terminal's cursor stands while the box is on top: on what in
  // it has the focus.
  virtual platform::Cursor cursor() const = 0;
  // What a screen reader is told of the box when it comes up, and again
  // whenever the focus moves inside it (focus_words.h): which of its
  // controls has the focus tells the moves apart.
  virtual std::u32string spoken() const = 0;
  virtual int focusIndex() const { return 0; }
  virtual void key(const platform::KeyEvent& key) = 0;
  virtual void mouse(const platform::MouseEvent& event) = 0;
  virtual bool finished() const = 0;
};

// A dialogue's window: filled, framed, the title centred on its top line.
void drawDialogFrame(Canvas& canvas, const Rect& r, const std::u32string& title);

// Breaks a text between words into lines of at most `width` characters; a word
// longer than a line is cut. At most maxLines lines are kept.
std::vector<std::u32string> wrapWords(const std::u32string& text, int width, int maxLines);

}  // namespace forms
