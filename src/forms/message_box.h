// SPDX-License-Identifier: GPL-3.0-or-later
// A small modal box with a message and an OK button.
#pragma once

#include <string>
#include <vector>

#include "forms/modal.h"

namespace forms {

class MessageBox : public Modal {
 public:
  explicit MessageBox(const std::string& message);

  Rect rect() const override { return rect_; }
  void draw(Canvas& canvas) const override;
  // On the message's first character, where a reader that says the cursor's
  // row says the message; OK, its only control, takes the keys wherever the
  // cursor stands.
  platform::Cursor cursor() const override;
  // The message, then "OK button".
  std::u32string spoken() const override;
  void key(const platform::KeyEvent& key) override;
  void mouse(const platform::MouseEvent& event) override;
  bool finished() const override { return done_; }

 private:
  Rect okRect() const;
  Rect messageRect() const;  // where its lines stand, each from its first character

  std::vector<std::u32string> lines_;
  Rect rect_;
  bool pressed_ = false;
  bool done_ = false;
};

}  // namespace forms
