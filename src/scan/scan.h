// SPDX-License-Identifier: GPL-3.0-or-later
// `SCAN`: the band scan on the whole text screen. It asks for a lower and an
// upper frequency and a step, then sweeps the radio over the range, one
// set-frequency block for each frequency, the frequency shown after its block
// has gone, over and over from the start, until the user leaves. The space
// bar pauses the sweep; in the pause "S" or "s" leaves and the space bar
// starts a new sweep.
#pragma once

#include "cat/cat_command.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"

namespace scan {

// Runs while the screen of forms is hidden. Everything it was told is
// forgotten when it returns; the colours it set stay. A failure of COM2 goes
// on to the caller.
void SCAN(platform::TextScreen& screen, platform::Speaker& speaker, cat::CatLink& link);

}  // namespace scan
