// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/deferred_events.h"

#include "forms/form_geometry.h"

namespace forms {

// Collects Paint and GotFocus requests per form until take hands them out singly. Marks are flags,
// so repeated requests before a take merge into one event. Entries are keyed by the form's
// address, and forget has to drop them when the form goes. Sizing the flags to the control count
// here lets callers index them by control.
DeferredEvents::Marks& DeferredEvents::marksOf(const FormState& form) {
  Marks& marks = marks_[&form];
  marks.paint.resize(size_t(form.controlCount()));
  return marks;
}

void DeferredEvents::paint(FormState& form, int control) {
  form.control(control).clearContent();
  marksOf(form).paint[size_t(control)] = true;
}

void DeferredEvents::paintAll(FormState& form) {
  for (int i = 0; i < form.controlCount(); ++i)
    if (form.control(i).isPicture() && form.shown(i)) paint(form, i);
}

void DeferredEvents::uncover(const std::vector<FormState*>& forms, const Rect& area) {
  for (FormState* form : forms) {
    for (int i = 0; i < form->controlCount(); ++i) {
      Control& c = form->control(i);
      if (!c.isPicture() || !form->shown(i)) continue;
      Rect cut = intersect(visibleInterior(*form, i), area);
      if (isEmpty(cut)) continue;
      Rect in = interiorRect(*form, i);
      // The cut shares the interior's coordinates, while blank counts from the interior's corner:
      // a cut at row 7 in an interior starting at row 5 blanks from row 2.
      c.blank({cut.top - in.top, cut.left - in.left, cut.height, cut.width});
      marksOf(*form).paint[size_t(i)] = true;
    }
  }
}

void DeferredEvents::gotFocus(const FormState& form, int control) {
  marksOf(form).gotFocus = control;
}

std::optional<DeferredEvents::Due> DeferredEvents::take(const std::vector<FormState*>& forms) {
  for (FormState* form : forms) {
    if (!form->visible()) continue;
    auto it = marks_.find(form);
    if (it == marks_.end()) continue;
    Marks& marks = it->second;
    const int focus = marks.gotFocus;
    // Dropped even if the focus has since moved, so a stale request is not raised later.
    marks.gotFocus = -1;
    if (focus >= 0 && focus == form->focus())
      return Due{form, form->control(focus).name(), Event::GotFocus};
    for (int i = 0; i < int(marks.paint.size()); ++i) {
      if (!marks.paint[size_t(i)]) continue;
      // Cleared before the event is returned, so a new request made by the handler stands. A box
      // no longer shown loses its mark without an event.
      marks.paint[size_t(i)] = false;
      if (!form->shown(i)) continue;
      return Due{form, form->control(i).name(), Event::Paint};
    }
  }
  return std::nullopt;
}

}  // namespace forms
