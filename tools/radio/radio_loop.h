// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's life: open the line, receive and log until SIGTERM, SIGINT or
// SIGHUP, then log the state it was left in and remove the link.
#pragma once

#include "options.h"

namespace radio {

// Returns the exit code: kExitOk after a signal, kExitFailure when it
// cannot start (the reason goes to standard error).
int RunRadio(const Options& options);

}  // namespace radio
