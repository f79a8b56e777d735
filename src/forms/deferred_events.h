// SPDX-License-Identifier: GPL-3.0-or-later
// Paint and GotFocus that the window layer raises of its own accord. Inside
// a handler they are only marked; the loop takes them one at a time when no
// input is waiting, so that a handler never sees another run in the middle
// of its statements. A picture box marked for Paint is blank until its
// handler draws.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/event.h"
#include "forms/form_state.h"
#include "forms/geometry.h"

namespace forms {

class DeferredEvents {
 public:
  // One picture box blanked and marked (it has come into view).
  void paint(FormState& form, int control);
  // Every shown picture box of the form (it has come up, the screen of
  // forms has come back, the window has changed its size).
  void paintAll(FormState& form);
  // What `area` uncovers of the forms' shown picture boxes, blanked, and
  // each box marked.
  void uncover(const std::vector<FormState*>& forms, const Rect& area);
  // The focus's GotFocus, raised only if the control still has the focus then.
  void gotFocus(const FormState& form, int control);

  // The next event to raise, its mark dropped: of the visible forms the
  // bottom one first, so that the one in front has the last word; a form's
  // GotFocus before its Paints, and these in the order of its controls.
  struct Due {
    FormState* form;
    std::string target;
    Event event;
  };
  std::optional<Due> take(const std::vector<FormState*>& forms);

  // The form has gone.
  void forget(const FormState& form) { marks_.erase(&form); }

 private:
  struct Marks {
    int gotFocus = -1;
    std::vector<bool> paint;  // by control
  };
  Marks& marksOf(const FormState& form);

  std::map<const FormState*, Marks> marks_;
};

}  // namespace forms
