// SPDX-License-Identifier: GPL-3.0-or-later
// What the session holds for as long as it runs and must give up at its end,
// however it ends: a death by a signal (end_signals.h) or a crash
// (terminal_restore.h) as well as its own end. Each thing held comes with its
// release, which may run inside a signal handler and so must be
// async-signal-safe.
//
// This module owns that process-wide list.
#pragma once

namespace platform::session_holds {

// The most things held at once.
inline constexpr int kRoom = 8;

// Held until released. More than kRoom at once is a fault of the program:
// it ends there (std::terminate) rather than hold what no end would give up.
void hold(void (*release)());

// Off the list without being run: its owner has given it up itself, and no
// later end may give up what another program may hold by then.
void forget(void (*release)());

// Runs every release still held, the last held first, each once.
// Async-signal-safe.
void releaseAll();

}  // namespace platform::session_holds
