// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/modal_stack.h"

namespace forms {

ModalStack::Open::Open(ModalStack& stack, FormState& box) : stack_(stack) {
  stack_.boxes_.push_back(&box);
  ++stack_.opened_;
}

ModalStack::Open::~Open() {
  // Pops whichever box is last, so Open objects must end in reverse order.
  stack_.boxes_.pop_back();
}

}  // namespace forms
