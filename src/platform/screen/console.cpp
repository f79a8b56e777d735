// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/console.h"

#include "platform/signals/end_signals.h"

namespace platform {

std::optional<InputEvent> Console::waitEvent(int timeoutMs) {
  // Every screen's loop comes here, whether it waits or only looks: a signal
  // that ends the program is taken here before anything else is done.
  end_signals::takeIfNoted();
  if (timeoutMs == 0) {
    presenter_.flushThrottled();
  } else {
    presenter_.flush();
  }
  // What a source changed (a frequency set over the network) shows at once.
  return wait_.wait(timeoutMs, [this] { presenter_.flush(); });
}

std::optional<KeyEvent> Console::pollKey() {
  for (;;) {
    auto ev = waitEvent(0);
    if (!ev) return std::nullopt;
    if (auto* key = std::get_if<KeyEvent>(&*ev)) {
      flush();  // the throttle may have held back the last frame
      return *key;
    }
  }
}

bool Console::screenOnShow() const {
  return terminal_.rows() >= kScreenRows && terminal_.columns() >= kScreenColumns;
}

void Console::waitUntilOnShow() {
  // Nothing typed gets through while the notice stands: only resizes come.
  while (!screenOnShow()) waitEvent(-1);
}

KeyEvent Console::waitKey() {
  for (;;) {
    auto ev = waitEvent(-1);
    if (!ev) continue;
    if (auto* key = std::get_if<KeyEvent>(&*ev)) return *key;
  }
}

}  // namespace platform
