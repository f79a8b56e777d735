// SPDX-License-Identifier: GPL-3.0-or-later
// A form as the program's modules hold it: its layout, the handlers and
// words they bind to it, and what the window layer says of it. The layer
// keeps its working state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "forms/event.h"
#include "forms/layout.h"

namespace forms {

class FormState;

class Form {
 public:
  explicit Form(FormLayout layout);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Binds a handler to (target, event); the target is a control, a menu entry,
  // or the form itself by its own name. An event without a handler does nothing;
  // binding the same event of the same target twice throws std::logic_error.
  void on(const std::string& target, Event event, Handler handler);
  // What a screen reader is told the control is when the focus comes to it
  // (the terminal's title names it), in place of the layer's own words: a
  // button's caption and "button", a text box's "edit", the text a picture
  // box shows. Describing a control twice throws std::logic_error.
  void describe(const std::string& control, std::function<std::string()> words);

  const FormLayout& layout() const;
  const std::string& name() const;
  bool loaded() const;
  bool visible() const;

 private:
  friend class WindowLayer;
  friend class FormsProbe;  // the tests' view of the working state
  std::unique_ptr<FormState> state_;
};

}  // namespace forms
