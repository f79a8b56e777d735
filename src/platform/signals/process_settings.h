// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets for its whole process at its start, before it opens
// any device: a reader of COM2 that goes away makes a write fail with "Device
// I/O error" instead of ending the program (SIGPIPE ignored), and the waits
// that pace the line end when their time does, not up to the kernel's
// default 50 microseconds later (timer slack 1 ns): over a band scan of
// thousands of blocks that slack adds up.
#pragma once

namespace platform {

void applyProcessSettings();

}  // namespace platform
