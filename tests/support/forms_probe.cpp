// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/forms_probe.h"

#include "forms/form_geometry.h"
#include "forms/form_state.h"
#include "forms/menu_bar.h"

namespace forms {

// Answers questions about a form by looking names up in its FormState, with the layer consulted
// for what is on screen. The two rectangle queries need a visible form and a shown screen, and
// give nullopt otherwise; the rest read the state whether or not the form is showing.
std::optional<Rect> FormsProbe::screenRect(const WindowLayer& ui, const Form& form,
                                           const std::string& control) {
  const FormState& s = *form.state_;
  if (!s.visible() || !ui.screenShown_) return std::nullopt;
  // A control's name wins over a menu entry's: once found, a hidden or fully covered control gives
  // nullopt without the menu being tried.
  if (int i = s.find(control); i >= 0) {
    if (!s.shown(i)) return std::nullopt;
    Rect r = visibleRect(s, i);
    if (isEmpty(r)) return std::nullopt;
    return r;
  }
  const Menu& m = ui.menu_;
  // The layer holds a single menu, which belongs to the front form, so a form behind it gets no
  // entry rectangles.
  if (ui.desktop_.front() == &s && m.active() && m.dropped()) {
    const auto& items = menuItems(s, m.title());
    for (int k = 0; k < int(items.size()); ++k)
      if (items[size_t(k)].name == control) return itemRect(s, m.title(), k);
  }
  return std::nullopt;
}

std::optional<Rect> FormsProbe::menuTitleRect(const WindowLayer& ui, const Form& form,
                                              const std::string& title) {
  const FormState& s = *form.state_;
  if (!s.visible() || !ui.screenShown_) return std::nullopt;
  for (int t = 0; t < int(s.layout().menu.size()); ++t)
    if (s.layout().menu[size_t(t)].name == title) return titleRect(s, t);
  return std::nullopt;
}

bool FormsProbe::controlVisible(const Form& form, const std::string& control) {
  return form.state_->shown(form.state_->require(control));
}

const std::string& FormsProbe::text(const Form& form, const std::string& control) {
  return form.state_->control(control).editor().text();
}

int FormsProbe::currentX(const Form& form, const std::string& picture) {
  return form.state_->control(picture).currentX();
}

int FormsProbe::currentY(const Form& form, const std::string& picture) {
  return form.state_->control(picture).currentY();
}

}  // namespace forms
