// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signals/session_holds.h"

#include <signal.h>

#include <exception>

namespace platform::session_holds {
namespace {

using Release = void (*)();

// Plain static storage: a handler may walk it whatever the flow was doing.
// A slot is written whole before the count takes it in, and emptied before
// the count lets it go.
Release volatile gReleases[kRoom] = {};
volatile sig_atomic_t gCount = 0;

}  // namespace

void hold(Release release) {
  if (release == nullptr) return;
  if (gCount == kRoom) std::terminate();
  gReleases[gCount] = release;
  gCount = gCount + 1;
}

void forget(Release release) {
  for (int i = 0; i < gCount; ++i) {
    if (gReleases[i] == release) gReleases[i] = nullptr;
  }
  while (gCount > 0 && gReleases[gCount - 1] == nullptr) gCount = gCount - 1;
}

void releaseAll() {
  // Each is taken off the list before it runs, so that a signal that comes
  // in the middle of one (a crash in it) does not run it again.
  while (gCount > 0) {
    const Release release = gReleases[gCount - 1];
    gReleases[gCount - 1] = nullptr;
    gCount = gCount - 1;
    if (release != nullptr) release();
  }
}

}  // namespace platform::session_holds
