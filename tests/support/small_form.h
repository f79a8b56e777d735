// SPDX-License-Identifier: GPL-3.0-or-later
// A small form for the window layer's own tests: over the whole screen, no
// menu bar, a picture box "Box" on top and a button "Go" under it.
#pragma once

#include <string>

#include "forms/layout.h"

namespace testing_support {

inline forms::FormLayout SmallForm(const std::string& name) {
  forms::FormLayout f{.name = name,
                      .caption = name,
                      .back = platform::kLightGrey,
                      .fore = platform::kBlack,
                      .restored = {0, 0, 25, 80},
                      .maximised = true};
  f.controls = {
      {.name = "Box",
       .kind = forms::ControlKind::PictureBox,
       .top = 0,
       .left = 0,
       .height = 5,
       .width = 20,
       .back = platform::kBlue,
       .fore = platform::kBrightWhite,
       .tabIndex = 0},
      {.name = "Go",
       .kind = forms::ControlKind::CommandButton,
       .caption = "Go",
       .top = 10,
       .left = 0,
       .height = 1,
       .width = 8,
       .back = platform::kGreen,
       .fore = platform::kBlack,
       .tabIndex = 1},
  };
  return f;
}

}  // namespace testing_support
