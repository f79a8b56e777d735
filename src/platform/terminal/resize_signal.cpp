// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/resize_signal.h"

#include <signal.h>

#include <cstring>

namespace platform::resize_signal {
namespace {

volatile sig_atomic_t gResized = 0;

void onResize(int) {
  gResized = 1;
}

}  // namespace

void catchResize(bool on) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on ? onResize : SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a read that waits must end and let the resize in
  sigaction(SIGWINCH, &sa, nullptr);
}

bool pending() {
  return gResized != 0;
}

void note() {
  gResized = 1;
}

void clear() {
  gResized = 0;
}

}  // namespace platform::resize_signal
