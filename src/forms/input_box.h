// SPDX-License-Identifier: GPL-3.0-or-later
// The input box: a prompt, OK and Cancel, and an entry field that starts with
// the default text wholly selected. Built afresh for every question.
#pragma once

#include <string>
#include <vector>

#include "forms/modal.h"
#include "forms/text_editor.h"

namespace forms {

class InputBox : public Modal {
 public:
  InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText);

  // 15 x 46 at column 17, centred on the 25-row screen.
  static constexpr Rect kRect{5, 17, 15, 46};
  // Inside the box's interior, as the dialogue is laid out.
  static constexpr Rect kPrompt{1, 1, 9, 30};
  static constexpr Rect kOk{1, 33, 3, 10};
  static constexpr Rect kCancel{4, 33, 3, 10};
  static constexpr Rect kField{10, 1, 3, 41};
  // Screen places.
  static Rect onScreen(const Rect& inBox);

  Rect rect() const override { return kRect; }
  void draw(Canvas& canvas) const override;
  platform::Cursor cursor() const override;
  // In the field: the title, the prompt, "edit" and the entry text; on a
  // button, its caption and "button".
  std::u32string spoken() const override;
  int focusIndex() const override { return focus_; }
  void key(const platform::KeyEvent& key) override;
  void mouse(const platform::MouseEvent& event) override;
  bool finished() const override { return outcome_ != Outcome::Open; }

  // The entry text after OK, the empty text after Cancel.
  std::string result() const;

 private:
  enum class Outcome { Open, Ok, Cancel };
  enum Focus { kFieldFocus, kOkFocus, kCancelFocus };
  void scroll();

  std::u32string title_;
  std::vector<std::u32string> prompt_;
  TextEditor field_;
  int focus_ = kFieldFocus;
  int pressed_ = -1;  // the button a mouse press went down on
  Outcome outcome_ = Outcome::Open;
};

}  // namespace forms
