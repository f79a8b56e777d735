// SPDX-License-Identifier: GPL-3.0-or-later
// Giving the terminal back on every way out, signals included.
//
// At start the terminal's modes are saved and the bytes that undo our screen
// setup are prepared; a fatal signal, the end of the process or a stop then
// only has to write those bytes and set the saved modes, both of which are
// safe inside a signal handler. The restore writes on a descriptor of its
// own and waits for a terminal that has stopped reading for kRestoreLimitMs
// at most: the modes are set all the same, and the program ends without the
// rest. This module owns that process-wide state: only one terminal is set up
// per process.
#pragma once

#include <string_view>

namespace platform::terminal_restore {

inline constexpr int kRestoreLimitMs = 1000;

// Saves the modes of the terminal on fd, as the shell left them.
void saveModes(int fd);

// The descriptor the screen is drawn on (the curses output). Once a signal
// has asked the program to end, it no longer leads to the terminal: nothing
// drawn from then on can hold the end up, on a terminal that has stopped
// reading, before the dial lock toggle has gone out; the restore still
// reaches the terminal.
void drawsOn(int fd);

// What to write to leave our screen set-up (alternate screen, attributes,
// cursor, mouse and keypad modes), and what to write to take it up again
// after a stop. Each is cut at a few hundred bytes. Everything that ends the
// session on the terminal belongs in `leave`: restoreNow() is the one place
// that writes it, on every way out.
void prepare(std::string_view leave, std::string_view reenter);

// After a request for `askedRows` x `askedColumns`: the bytes that ask for
// the size the terminal had before, written at the end only while the
// terminal still has the size asked for (a tabbed terminal may have changed
// it since).
void prepareSizeBack(std::string_view request, int askedRows, int askedColumns);

// Restores on SIGABRT, SIGSEGV, SIGBUS, SIGFPE and SIGILL (a crash), gives up
// what the session holds, then dies of the same signal so the parent sees the
// usual status; restores at exit; and on SIGTSTP restores, stops, and on
// SIGCONT takes the screen up again and raises SIGWINCH so that everything is
// redrawn. The signals that end the program from outside are only noted
// (signals/end_signals.h): the program ends on them in its own flow, and
// restores as on any other end, with this restore as the last resort when
// that flow is held up.
void arm();

// Asks for the size back (see prepareSizeBack), writes the leave bytes and
// sets the saved modes. Async-signal-safe.
void restoreNow();

// Whether the program has been stopped and gone on since this was last asked:
// the terminal was the shell's meanwhile, its title among what it showed.
bool takeResumed();

// After an orderly restore: the handlers go back to their defaults (those of
// the end signals too) and the exit backstop does nothing.
void disarm();

}  // namespace platform::terminal_restore
