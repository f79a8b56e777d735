// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one wait: the terminal and every joined input source are
// polled together, and a signal that ends the program (signals/end_signals.h)
// ends any wait (SignalEnd). The terminal is a source like the others, by its
// descriptor and the input it holds already; with no other source joined it
// waits on its own, as it knows best how (the gap inside an escape sequence,
// a resize).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/screen/input_source.h"
#include "platform/terminal/input_event.h"
#include "platform/terminal/terminal.h"

namespace platform {

class InputWait : public InputSources {
 public:
  explicit InputWait(Terminal& terminal) : terminal_(terminal) {}

  // Waits up to timeoutMs (-1: no limit, 0: just look) for one event of the
  // terminal, serving the sources that become ready meanwhile and doing
  // their idle work while the terminal holds no input; `served` is called
  // after either, so that what they changed shows at once.
  std::optional<InputEvent> wait(int timeoutMs, const std::function<void()>& served);

  // Sources served, and work done, by every wait until removed.
  void addSource(InputSource& source) override;
  void removeSource(InputSource& source) override;
  void addWork(IdleWork& work) override;
  void removeWork(IdleWork& work) override;

 private:
  // Polls the sources, the end signals' notice and the terminal; serves the
  // ready sources. Returns whether any was served.
  bool serveSources(int timeoutMs, bool& terminalReady);
  bool workDue() const;
  // Does one piece of due work, unless the terminal holds input now; whether
  // it did.
  bool doWork();

  Terminal& terminal_;
  std::vector<InputSource*> sources_;
  std::vector<IdleWork*> work_;
};

}  // namespace platform
