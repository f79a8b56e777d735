// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signals/process_settings.h"

#include <sys/prctl.h>

#include <csignal>

namespace platform {

// Sets SIGPIPE's disposition and the calling thread's timer slack, which threads created later
// inherit.
void applyProcessSettings() {
  std::signal(SIGPIPE, SIG_IGN);
  ::prctl(PR_SET_TIMERSLACK, 1UL);
}

}  // namespace platform
