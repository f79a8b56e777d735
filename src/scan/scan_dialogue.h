// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan's questions: the lower and upper frequency and the step.
#pragma once

#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "scan/scan_range.h"

namespace scan {

// Asks until both frequencies lie in the transmittable range and the lower is
// not above the upper, then asks for the step. A refused frequency clears the
// screen and asks for both again, lower first; a lower above the upper also
// sounds the refusal tone.
ScanRange AskScanRange(platform::TextScreen& screen, platform::Speaker& speaker);

}  // namespace scan
