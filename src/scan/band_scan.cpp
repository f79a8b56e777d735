// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/band_scan.h"

#include <optional>

#include "cat/cat_command.h"
#include "cat/ft757_controls.h"
#include "cat/line_failure.h"
#include "scan/scan.h"

namespace scan {

BandScan::BandScan(shell::Services& services, shell::Ft757& main)
    : services_(services), main_(main) {
  main_.form().on(ft757_form::Command6, forms::Event::Click, [this] { open(); });
}

void BandScan::open() {
  // From the first question until the main window has its radio back, the
  // sweep alone tunes it.
  shell::Ft757::OutsideHold hold(main_);
  // A failure of COM2 stops the sweep; its message shows on the main window.
  std::optional<platform::DeviceFailure> failure;
  shell::runWithTextScreen(services_.ui, [&] {
    failure =
        cat::lineFailureOf([this] { SCAN(services_.screen, services_.speaker, services_.link); });
  });
  if (failure) cat::showLineFailure(services_.ui, *failure);
  // Whatever the sweep left the radio on, it goes back to what the main
  // window shows, by a command like any of the window's own.
  main_.userCommand([this] { main_.SendMainCommand(cat::kSetFrequency); });
}

}  // namespace scan
