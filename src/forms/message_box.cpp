// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/message_box.h"

#include "forms/control_drawing.h"
#include "forms/style.h"
#include "forms/utf8.h"
#include "platform/terminal/window_title.h"

namespace forms {

namespace {
constexpr int kMaxTextWidth = 70;
constexpr int kMaxLines = 10;
constexpr int kOkWidth = 10;
}  // namespace

MessageBox::MessageBox(const std::string& message)
    : lines_(wrapWords(decodeUtf8(message), kMaxTextWidth, kMaxLines)) {
  // An empty result still gets one blank line, so the message area keeps a row for the cursor.
  if (lines_.empty()) lines_.emplace_back();
  int text = 0;
  for (const auto& l : lines_) text = std::max(text, int(l.size()));
  // Three columns each side, frame included, which messageRect() relies on: a two-character
  // message gives max(2, 10) + 6 = 16, the longest 70 + 6 = 76.
  int width = std::max(text, kOkWidth) + 6;
  // Frame, a blank row, the message, a blank row, the three-row OK button, frame.
  int height = int(lines_.size()) + 7;
  rect_ = {(platform::kScreenRows - height) / 2, (platform::kScreenColumns - width) / 2, height,
           width};
}

Rect MessageBox::okRect() const {
  // Measured up from the bottom edge, so the button moves with the message's length: one line
  // makes the height 8, and the button fills rows 4 to 6 counted from 0, above the frame in row 7.
  return {rect_.top + rect_.height - 4, rect_.left + (rect_.width - kOkWidth) / 2, 3, kOkWidth};
}

void MessageBox::draw(Canvas& canvas) const {
  drawDialogFrame(canvas, rect_, U"");
  const Rect text = messageRect();
  for (size_t i = 0; i < lines_.size(); ++i)
    canvas.text(text.top + int(i), text.left, lines_[i], style::kDialogFore, style::kDialogBack);
  drawButton(canvas, okRect(), U"OK", style::kDialogFore, style::kDialogBack, true);
}

Rect MessageBox::messageRect() const {
  return {rect_.top + 2, rect_.left + 3, int(lines_.size()), rect_.width - 6};
}

platform::Cursor MessageBox::cursor() const {
  const Rect text = messageRect();
  return {false, text.top, text.left};
}

std::u32string MessageBox::spoken() const {
  std::u32string message;
  for (const std::u32string& line : lines_) message += line + U" ";
  return platform::JoinWords({message, U"OK button"});
}

void MessageBox::key(const platform::KeyEvent& key) {
  using platform::Key;
  if (key.is(Key::Enter) || key.is(Key::Escape) || key.typed(" ")) done_ = true;
}

// A click needs both halves on OK: pressed_ carries the press over to the release, so pressing
// elsewhere or sliding off before letting go leaves the box open.
void MessageBox::mouse(const platform::MouseEvent& event) {
  bool on = event.button == 1 && contains(okRect(), event.row, event.col);
  if (event.action == platform::MouseEvent::Action::Press) {
    pressed_ = on;
  } else {
    done_ = on && pressed_;
    pressed_ = false;
  }
}

}  // namespace forms
