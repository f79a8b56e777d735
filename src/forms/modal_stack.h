// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogue boxes open, one over another: while one is, every input event
// goes to the top one, and the screen of forms cannot be shown again.
#pragma once

#include <cstddef>
#include <vector>

#include "forms/form_state.h"

namespace forms {

class ModalStack {
 public:
  bool empty() const { return boxes_.empty(); }
  std::size_t size() const { return boxes_.size(); }
  FormState* top() const { return boxes_.empty() ? nullptr : boxes_.back(); }
  // The lowest first.
  const std::vector<FormState*>& boxes() const { return boxes_; }
  // Boxes opened so far: a box built where an earlier one stood is another.
  long opened() const { return opened_; }

  // A box on the stack for as long as this lives, however its loop ends.
  class Open {
   public:
    Open(ModalStack& stack, FormState& box);
    ~Open();
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;

   private:
    ModalStack& stack_;
  };

 private:
  std::vector<FormState*> boxes_;
  long opened_ = 0;
};

}  // namespace forms
