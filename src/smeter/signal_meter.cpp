// SPDX-License-Identifier: GPL-3.0-or-later
#include "smeter/signal_meter.h"

#include "cat/ft757_controls.h"
#include "smeter/smeter.h"

namespace smeter {

SignalMeter::SignalMeter(shell::Services& services, shell::Ft757& main) : services_(services) {
  main.form().on(ft757_form::Command5, forms::Event::Click, [this] { run(); });
}

// Sends nothing: the meter only listens.
void SignalMeter::run() {
  shell::runWithTextScreen(services_.ui, [this] { SMETER(services_.screen, services_.gamePort); });
}

}  // namespace smeter
