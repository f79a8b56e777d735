// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that end the program from outside: a hang-up (SIGHUP, the
// terminal closed or the user logged out), SIGTERM and SIGINT (from another
// process: in raw mode Ctrl+C is a key), and every other signal whose default
// action ends the process and that can be caught: SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM (but for the program's own give-up alarm below), SIGVTALRM,
// SIGPROF, SIGXCPU, SIGPWR, SIGSYS, SIGIO, SIGTRAP, SIGSTKFLT and the
// real-time signals. Their handler only notes the first and wakes the
// program's waits. The program takes the note where it waits for input or is
// about to send to the radio (SignalEnd, failure.h), ends as its own exit
// does, gives the terminal back, gives up what the session holds
// (session_holds.h), and then dies of the signal, so that its parent sees the
// usual status.
//
// SIGXFSZ is ignored meanwhile: a write past the file-size limit fails
// ("Disk full") instead of killing the program.
//
// This module owns that process-wide state. The terminal's set-up installs
// the handler, so only a program on a real terminal is ended this way.
#pragma once

namespace platform::end_signals {

// Should the program not have ended this long after the first signal, held in
// a call that nothing cuts short (a file on a medium that has stopped
// answering), it dies of the signal at once.
inline constexpr unsigned kGiveUpSeconds = 10;

// Whether the signal is one of those above.
bool endsTheProgram(int signal);

// Catches the signals; one the parent chose to ignore (nohup) stays ignored.
// Both functions run inside a signal handler, so they must be
// async-signal-safe: `atNote` once, as the first signal is noted (to cut off
// what could hold the end up), and `lastResort` before that death in the
// give-up above, with two seconds to run.
void catchEndSignals(void (*lastResort)(), void (*atNote)() = nullptr);
// The default actions back, once the terminal has been given back. A signal
// noted stays noted, and a give-up under way stays armed.
void release();

// The first signal noted; 0 while none has come.
int noted();
// Throws SignalEnd for a signal noted and not yet taken. A note is taken once:
// a later signal, or a later call, throws nothing.
void takeIfNoted();
// The program's end has begun another way (its terminal gone): from now on
// takeIfNoted() throws nothing, and a signal noted only decides what the
// process dies of.
void beginEnd();
// For a wait that must end when a signal comes: readable as soon as one is
// noted, and from then on. -1 once the note is taken (or the end begun), and
// while the signals are not caught. Take it before the next wait; a wait that
// goes on without taking it looks at noted() after fetching this, and leaves
// the descriptor out once a signal is noted.
int noticeFd();

// Gives up what the session holds and ends the process by the signal's
// default action. Async-signal-safe.
[[noreturn]] void dieOf(int signal);

}  // namespace platform::end_signals
