/*
 * Input reads go through one wait that presents the cells first, throttled when polling; the key
 * calls loop over it.
 */
#include "platform/console.h"

namespace platform {

void Console::flush() {
  terminal_.present(cells_, cursor_);
  lastFrame_ = Clock::now();
}

void Console::flushThrottled() {
  // At 10 ms since any flush this skips; the cells keep their changes for a later one.
  if (Clock::now() - lastFrame_ >= kFrame) flush();
}

std::optional<InputEvent> Console::waitEvent(int timeoutMs) {
  if (timeoutMs == 0) {
    flushThrottled();
  } else {
    flush();
  }
  return terminal_.readEvent(timeoutMs);
}

std::optional<KeyEvent> Console::pollKey() {
  for (;;) {
    auto ev = waitEvent(0);
    if (!ev) return std::nullopt;
    if (auto* key = std::get_if<KeyEvent>(&*ev)) return *key;
  }
}

KeyEvent Console::waitKey() {
  for (;;) {
    auto ev = waitEvent(-1);
    // An empty result is retried, since the caller must get a key.
    if (!ev) continue;
    if (auto* key = std::get_if<KeyEvent>(&*ev)) return *key;
  }
}

}  // namespace platform
