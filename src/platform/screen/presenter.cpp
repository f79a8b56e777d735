// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/presenter.h"

namespace platform {

void Presenter::flush() {
  // Must come first: what it draws goes out in this same frame.
  if (compose_) compose_();
  terminal_.present(cells_, cursor_);
  terminal_.setTitle(title_);
  lastFrame_ = Clock::now();
  ++frames_;
}

void Presenter::flushThrottled() {
  // Too early, nothing is scheduled: the cells wait for a later call.
  if (Clock::now() - lastFrame_ >= kFrame) flush();
}

}  // namespace platform
