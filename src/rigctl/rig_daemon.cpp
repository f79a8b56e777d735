// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigctl/rig_daemon.h"

namespace rigctl {

float megahertzOf(long hz) {
  return static_cast<float>(double(hz) / 1e6);
}

RigDaemon::RigDaemon(shell::Services& services, shell::Ft757& main,
                     std::unique_ptr<platform::TcpListener> listener,
                     std::optional<DeclaredMode> mode)
    : services_(services),
      main_(main),
      mode_(std::move(mode)),
      server_(services.sources, std::move(listener), *this) {}

std::optional<long> RigDaemon::frequencyHz() {
  return services_.link.lastSetFrequencyHz();
}

Station::SetResult RigDaemon::setFrequencyHz(long hz) {
  // Requests are served only while the program waits for input, so the set
  // never lands in the middle of another command.
  switch (main_.tuneFromOutside(megahertzOf(hz))) {
    case shell::Ft757::OutsideTune::Done:
      return SetResult::Done;
    case shell::Ft757::OutsideTune::Held:
      return SetResult::Rejected;
    case shell::Ft757::OutsideTune::LineFailed:
      break;
  }
  return SetResult::LineFailed;
}

}  // namespace rigctl
