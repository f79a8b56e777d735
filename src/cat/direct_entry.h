// SPDX-License-Identifier: GPL-3.0-or-later
// Direct entry of a typed frequency, passed through the file "QSY.DAT".
#pragma once

#include <optional>
#include <string_view>

#include "forms/window_layer.h"
#include "platform/screen/speaker.h"

namespace cat {

inline constexpr std::string_view kQsyFile = "QSY.DAT";

// Asks until an acceptable frequency is typed (Cancel, Esc, an empty text and
// a value outside the radio's range bring the bell and the box again), writes
// the text and CR LF to "QSY.DAT", reads one number back from it and returns
// that. When the file cannot be written or read back, shows the failure's
// message and returns nothing, so the caller keeps its frequency and sends
// nothing.
std::optional<float> runDirectEntry(forms::WindowLayer& ui, platform::Speaker& speaker);

}  // namespace cat
