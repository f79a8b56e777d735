// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/band_scan.h"

#include <optional>

#include "cat/cat_command.h"
#include "cat/ft757_controls.h"
#include "cat/line_failure.h"
#include "scan/scan_dialogue.h"
#include "scan/scan_texts.h"
#include "scan/sweep.h"

namespace scan {

BandScan::BandScan(shell::Services& services, shell::Ft757& main)
    : services_(services), main_(main) {
  main_.form().on(ft757_form::Command6, forms::Event::Click, [this] { open(); });
}

void BandScan::SCAN() {
  const ScanRange range = AskScanRange(services_.screen, services_.speaker);
  services_.screen.color(kSweepForeground, kSweepBackground);
  SweepUntilLeft(services_.screen, services_.link, range);
}

void BandScan::open() {
  // From the first question until the main window has its radio back, the
  // sweep alone tunes it.
  shell::Ft757::OutsideHold hold(main_);
  // A failure of COM2 stops the sweep; its message shows on the main window.
  std::optional<platform::DeviceFailure> failure;
  shell::RunWithTextScreen(services_.ui, [&] { failure = cat::LineFailureOf([this] { SCAN(); }); });
  if (failure) cat::ShowLineFailure(services_.ui, *failure);
  // Whatever the sweep left the radio on, it goes back to what the main
  // window shows, by a command like any of the window's own.
  main_.UserCommand([this] { main_.SendMainCommand(cat::kSetFrequency); });
}

}  // namespace scan
