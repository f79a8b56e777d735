// SPDX-License-Identifier: GPL-3.0-or-later
// The S-meter scale: which bar a game-port reading shows. A lower reading is
// a stronger signal.
#pragma once

#include <string_view>

namespace smeter {

// The bar text of the range that holds `reading`; every bound is inclusive
// from below, and the ranges cover every reading.
std::string_view barText(float reading);

}  // namespace smeter
