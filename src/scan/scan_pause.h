// SPDX-License-Identifier: GPL-3.0-or-later
// The paused band scan: nothing is sent and the screen stays as it is until
// the user chooses.
#pragma once

#include "platform/screen/text_screen.h"

namespace scan {

enum class PauseChoice { Leave, SweepAgain };

// Waits for "S" or "s" (leave) or the space bar (a new sweep); every other key
// is dropped. The wait takes no processor time.
PauseChoice WaitInPause(platform::TextScreen& screen);

}  // namespace scan
