// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's own colours and marks, where the layouts leave them to us.
#pragma once

namespace forms::style {

// What lies behind the windows.
inline constexpr int kDesktopFore = 7;
inline constexpr int kDesktopBack = 0;

// The title line's buttons.
inline constexpr char32_t kControlBox[] = U"[-]";
inline constexpr char32_t kMinimise[] = U"[v]";
inline constexpr char32_t kMaximise[] = U"[^]";

// Dialogue boxes: light grey with black text.
inline constexpr int kDialogFore = 0;
inline constexpr int kDialogBack = 7;

}  // namespace forms::style
