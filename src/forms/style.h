// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's own colours and marks, where the layouts leave them to us.
#pragma once

#include "platform/terminal/cells.h"

namespace forms::style {

// What lies behind the windows.
inline constexpr platform::Colour kDesktopFore = platform::kLightGrey;
inline constexpr platform::Colour kDesktopBack = platform::kBlack;

// The title line's buttons.
inline constexpr char32_t kControlBox[] = U"[-]";
inline constexpr char32_t kMinimise[] = U"[v]";
inline constexpr char32_t kMaximise[] = U"[^]";

// Dialogue boxes: light grey with black text.
inline constexpr platform::Colour kDialogFore = platform::kBlack;
inline constexpr platform::Colour kDialogBack = platform::kLightGrey;

}  // namespace forms::style
