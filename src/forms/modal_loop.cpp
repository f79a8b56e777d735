// Running a modal box: input reaches only the box, and Paint that the running
// handler left pending is served while the box waits for the user.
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
  {
    ModalEntry entry(modals, box);
    render();
    while (!box.finished()) {
      auto event = console.waitEvent(0);
      if (!event) {
        while (servePending()) {
        }
        event = console.waitEvent(-1);
        if (!event) continue;
      }
      if (auto* key = std::get_if<platform::KeyEvent>(&*event)) {
        box.key(key->code);
      } else if (auto* mouse = std::get_if<platform::MouseEvent>(&*event)) {
        box.mouse(*mouse);
      } else {
        render();
        console.flush();
      }
      render();
    }
  }
  // What the box covered is blank until the boxes beneath paint themselves.
  uncover(box.rect());
  render();
}

}  // namespace forms
