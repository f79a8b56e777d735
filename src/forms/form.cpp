// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form.h"

#include "forms/form_state.h"
#include "forms/window_layer.h"

namespace forms {

// The layout is moved into the state, so layout() and name() read the state's copy.
Form::Form(FormLayout layout) : state_(std::make_unique<FormState>(std::move(layout))) {}

// The layer holds pointers to the states it knows, so it has to drop this one before state_ is
// destroyed. A form that no layer has taken on has a null layer.
Form::~Form() {
  if (WindowLayer* layer = state_->layer()) layer->forget(*state_);
}

// A target the form does not have throws std::invalid_argument.
void Form::on(const std::string& target, Event event, Handler handler) {
  state_->bind(target, event, std::move(handler));
}

void Form::describe(const std::string& control, std::function<std::string()> words) {
  state_->describe(control, std::move(words));
}

const FormLayout& Form::layout() const {
  return state_->layout();
}
const std::string& Form::name() const {
  return state_->name();
}
bool Form::loaded() const {
  return state_->loaded();
}
bool Form::visible() const {
  return state_->visible();
}

}  // namespace forms
