// SPDX-License-Identifier: GPL-3.0-or-later
// The forms the window layer knows, and the visible ones in their order on
// the screen: the one in front, which takes the keyboard and the mouse, last.
#pragma once

#include <vector>

#include "forms/form_state.h"

namespace forms {

class Desktop {
 public:
  // Known from their first use until they go.
  void add(FormState& form) { known_.push_back(&form); }
  void forget(const FormState& form);
  const std::vector<FormState*>& known() const { return known_; }

  // Shown in front of the others, or taken off the screen.
  void toFront(FormState& form);
  void takeOff(const FormState& form);
  // Bottom first.
  const std::vector<FormState*>& order() const { return order_; }
  FormState* front() const { return order_.empty() ? nullptr : order_.back(); }

 private:
  std::vector<FormState*> known_;
  std::vector<FormState*> order_;
};

}  // namespace forms
