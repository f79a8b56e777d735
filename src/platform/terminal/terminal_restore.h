// SPDX-License-Identifier: GPL-3.0-or-later
// Giving the terminal back on every way out, signals included.
//
// At start the terminal's modes are saved and the bytes that undo our screen
// setup are prepared; a fatal signal, the end of the process or a stop then
// only has to write those bytes and set the saved modes, both of which are
// safe inside a signal handler. This module owns that process-wide state:
// only one terminal is set up per process.
#pragma once

#include <string_view>

namespace platform::terminal_restore {

// Saves the modes of the terminal on fd, as the shell left them.
void saveModes(int fd);

// What to write to leave our screen set-up (alternate screen, attributes,
// cursor, mouse and keypad modes), and what to write to take it up again
// after a stop. Each is cut at a few hundred bytes.
void prepare(std::string_view leave, std::string_view reenter);

// Restores on SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE and SIGILL, then
// dies of the same signal so the parent sees the usual status; restores at
// exit; and on SIGTSTP restores, stops, and on SIGCONT takes the screen up
// again and raises SIGWINCH so that everything is redrawn. SIGHUP, SIGTERM
// and SIGINT are only noted (signals/end_signals.h): the program ends on them
// in its own flow, and restores as on any other end, with this restore as the
// last resort when that flow is held up.
void arm();

// Writes the leave bytes and sets the saved modes. Async-signal-safe.
void restoreNow();

// Whether the program has been stopped and gone on since this was last asked:
// the terminal was the shell's meanwhile, its title among what it showed.
bool takeResumed();

// After an orderly restore: the handlers go back to their defaults (those of
// the end signals too) and the exit backstop does nothing.
void disarm();

}  // namespace platform::terminal_restore
