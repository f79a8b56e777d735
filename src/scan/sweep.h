// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep: one set-frequency block for each frequency of the range, the
// frequency shown after its block has gone, over and over from the start.
#pragma once

#include "cat/cat_command.h"
#include "platform/screen/text_screen.h"
#include "scan/scan_range.h"

namespace scan {

// Sweeps until the space bar pauses and the pause is left with "S"; the space
// bar in the pause starts a new sweep from the start of the range.
void SweepUntilLeft(platform::TextScreen& screen, cat::CatLink& link, const ScanRange& range);

}  // namespace scan
