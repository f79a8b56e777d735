// SPDX-License-Identifier: GPL-3.0-or-later
// The note of a terminal resize, set by SIGWINCH (or by curses' own resize
// key) and taken at the next look for input, never inside the handler. The
// handler is ours rather than curses' so that a resize can be seen without
// asking curses for input.
#pragma once

namespace platform::resize_signal {

// Installs the handler (on) or puts back the default (off).
void catchResize(bool on);

bool pending();
void note();
void clear();

}  // namespace platform::resize_signal
