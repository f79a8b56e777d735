// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests read of the window layer's working state beyond what the
// screen shows: where a control or a menu entry stands, whether a control
// shows, a text box's text and a picture box's print position.
#pragma once

#include <optional>
#include <string>

#include "forms/window_layer.h"

namespace forms {

// The layer and its forms let this class read them.
class FormsProbe {
 public:
  static std::optional<Rect> screenRect(const WindowLayer& ui, const Form& form,
                                        const std::string& control);
  static std::optional<Rect> menuTitleRect(const WindowLayer& ui, const Form& form,
                                           const std::string& title);
  static bool controlVisible(const Form& form, const std::string& control);
  static const std::string& text(const Form& form, const std::string& control);
  static int currentX(const Form& form, const std::string& picture);
  static int currentY(const Form& form, const std::string& picture);
};

}  // namespace forms

namespace testing_support {

// Where a control, or an item of the open menu, stands on the screen (screen
// cells from 0), when it is showing.
inline std::optional<forms::Rect> ScreenRect(const forms::WindowLayer& ui, const forms::Form& form,
                                             const std::string& control) {
  return forms::FormsProbe::screenRect(ui, form, control);
}
// Where a menu title stands, when its form is showing.
inline std::optional<forms::Rect> MenuTitleRect(const forms::WindowLayer& ui,
                                                const forms::Form& form, const std::string& title) {
  return forms::FormsProbe::menuTitleRect(ui, form, title);
}
// Its own flag and its containers'.
inline bool ControlVisible(const forms::Form& form, const std::string& control) {
  return forms::FormsProbe::controlVisible(form, control);
}
// The text of a text box, as the user has edited it.
inline const std::string& TextOf(const forms::Form& form, const std::string& control) {
  return forms::FormsProbe::text(form, control);
}
// A picture box's print position.
inline int CurrentX(const forms::Form& form, const std::string& picture) {
  return forms::FormsProbe::currentX(form, picture);
}
inline int CurrentY(const forms::Form& form, const std::string& picture) {
  return forms::FormsProbe::currentY(form, picture);
}

}  // namespace testing_support
