// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/input_box.h"

#include "forms/control_drawing.h"
#include "forms/focus_words.h"
#include "forms/style.h"
#include "forms/utf8.h"
#include "platform/terminal/window_title.h"

namespace forms {

// Runs the input box as a small state machine: keys and mouse events move focus_ between the field
// and the two buttons or set outcome_, and once that leaves Open the box is finished and result
// can be read. draw and cursor only read this state. Both subtract the field's leftCol, so scroll
// must follow whatever changes the text or moves the caret.
InputBox::InputBox(const std::string& prompt, const std::string& title,
                   const std::string& defaultText)
    : title_(decodeUtf8(title)),
      prompt_(wrapWords(decodeUtf8(prompt), kPrompt.width, kPrompt.height)),
      field_(defaultText, false) {
  field_.selectAll();
  scroll();
}

// The OK button at row 1, column 33 of the interior lands on screen row 7, column 51, since the
// interior starts at 6, 18.
Rect InputBox::onScreen(const Rect& inBox) {
  Rect in = inner(kRect);
  return {in.top + inBox.top, in.left + inBox.left, inBox.height, inBox.width};
}

// The border takes two cells each way, which leaves the 3 by 41 field one row of 39 columns.
void InputBox::scroll() {
  Rect f = inner(onScreen(kField));
  field_.scrollTo(f.height, f.width);
}

void InputBox::draw(Canvas& canvas) const {
  const int fg = style::kDialogFore, bg = style::kDialogBack;
  drawDialogFrame(canvas, kRect, title_);
  Rect p = onScreen(kPrompt);
  for (size_t i = 0; i < prompt_.size(); ++i)
    canvas.text(p.top + int(i), p.left, prompt_[i], fg, bg);
  drawButton(canvas, onScreen(kOk), U"OK", fg, bg, focus_ == kOkFocus);
  drawButton(canvas, onScreen(kCancel), U"Cancel", fg, bg, focus_ == kCancelFocus);
  Rect f = onScreen(kField);
  canvas.box(f, fg, bg);
  Rect in = inner(f);
  const std::u32string& text = field_.lines().front();
  std::u32string shown;
  // substr throws when its start lies beyond the end of the text, so that case leaves `shown`
  // empty.
  if (size_t(field_.leftCol()) < text.size())
    shown = text.substr(size_t(field_.leftCol()), size_t(in.width));
  // A selection shows with the colours swapped, as the text that typing replaces.
  bool lit = field_.selected();
  canvas.text(in.top, in.left, shown, lit ? bg : fg, lit ? fg : bg);
}

platform::Cursor InputBox::cursor() const {
  if (focus_ == kOkFocus) return buttonCursor(onScreen(kOk), U"OK");
  if (focus_ == kCancelFocus) return buttonCursor(onScreen(kCancel), U"Cancel");
  Rect in = inner(onScreen(kField));
  return {true, in.top, in.left + field_.caretCol() - field_.leftCol()};
}

std::u32string InputBox::spoken() const {
  if (focus_ == kOkFocus) return buttonWords(U"OK");
  if (focus_ == kCancelFocus) return buttonWords(U"Cancel");
  std::u32string prompt;
  for (const std::u32string& line : prompt_) prompt += line + U" ";
  return platform::JoinWords({title_, prompt, U"edit", field_.lines().front()});
}

void InputBox::key(const platform::KeyEvent& key) {
  using platform::Key;
  if (key.is(Key::Escape)) {
    outcome_ = Outcome::Cancel;
  } else if (key.is(Key::Tab)) {
    focus_ = (focus_ + 1) % 3;
  } else if (key.is(Key::Tab, platform::kShift)) {
    // Adding 2 modulo 3 steps back by one without going negative: from the field, 0, to Cancel, 2.
    focus_ = (focus_ + 2) % 3;
  } else if (key.is(Key::Enter)) {
    // Enter in the field counts as OK; only a focused Cancel button cancels.
    outcome_ = focus_ == kCancelFocus ? Outcome::Cancel : Outcome::Ok;
  } else if (focus_ == kFieldFocus) {
    field_.key(key);
    scroll();
  } else if (key.typed(" ")) {
    // The field has taken its keys above, so here a button has the focus and the space bar presses
    // it.
    outcome_ = focus_ == kOkFocus ? Outcome::Ok : Outcome::Cancel;
  }
}

void InputBox::mouse(const platform::MouseEvent& event) {
  if (event.button != 1) return;
  int target = -1;
  if (contains(onScreen(kOk), event.row, event.col)) target = kOkFocus;
  if (contains(onScreen(kCancel), event.row, event.col)) target = kCancelFocus;
  Rect field = onScreen(kField);
  if (event.action == platform::MouseEvent::Action::Press) {
    // A press only remembers the button and focuses it. The outcome waits for a release over the
    // same button, so sliding off before letting go cancels the click.
    pressed_ = target;
    if (target >= 0) {
      focus_ = target;
    } else if (contains(field, event.row, event.col)) {
      focus_ = kFieldFocus;
      Rect in = inner(field);
      // A press on the field's left border would give -1, which is raised to 0.
      field_.placeCaret(0, std::max(0, event.col - in.left));
      scroll();
    }
    return;
  }
  // The test for target >= 0 matters because a release outside both buttons gives -1, which would
  // equal an empty pressed_.
  if (target >= 0 && target == pressed_)
    outcome_ = target == kOkFocus ? Outcome::Ok : Outcome::Cancel;
  pressed_ = -1;
}

// Empty while the box is still open, too, so read it after finished() holds.
std::string InputBox::result() const {
  return outcome_ == Outcome::Ok ? field_.text() : std::string();
}

}  // namespace forms
