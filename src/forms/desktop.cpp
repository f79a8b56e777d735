// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/desktop.h"

#include <algorithm>

namespace forms {

// Keeps the known forms and their stacking order; toFront removes a form before appending it,
// which prevents duplicates.
void Desktop::forget(const FormState& form) {
  std::erase(known_, &form);
  takeOff(form);
}

void Desktop::toFront(FormState& form) {
  takeOff(form);
  order_.push_back(&form);
}

void Desktop::takeOff(const FormState& form) {
  std::erase(order_, &form);
}

}  // namespace forms
