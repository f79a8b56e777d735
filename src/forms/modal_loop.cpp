// SPDX-License-Identifier: GPL-3.0-or-later
// Running a modal box: input reaches only the box, and Paint that the running
// handler left pending is served while the box waits for the user.
#include "forms/focus.h"
#include "forms/layer_impl.h"

namespace forms {

namespace {
// Takes the box off the stack however its loop ends.
struct ModalEntry {
  std::vector<Modal*>& stack;
  ModalEntry(std::vector<Modal*>& s, Modal& box) : stack(s) { stack.push_back(&box); }
  ~ModalEntry() { stack.pop_back(); }
};
}  // namespace

void WindowLayerImpl::runModal(Modal& box) {
  menu.close();
  press = {};
  ++boxesOpened;
  {
    ModalEntry entry(modals, box);
    render();
    // Input goes to the box on top (dispatch), and Paint that the running
    // handler left pending is served while the box waits for the user.
    runUntil([&box] { return box.finished(); });
  }
  // What the box covered is blank until the boxes beneath paint themselves.
  uncover(box.rect());
  // With the last box gone the focus is the form's again, as it comes back
  // to a window from a dialogue: GotFocus runs again when the loop is next
  // idle (a panel that draws itself there fills what the box left blank).
  if (FormState* form = active(); form && modals.empty() && canFocus(*form, form->focus))
    form->pendingGotFocus = form->focus;
  render();
}

}  // namespace forms
