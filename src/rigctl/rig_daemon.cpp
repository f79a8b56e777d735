#include "rigctl/rig_daemon.h"

namespace rigctl {

RigDaemon::RigDaemon(shell::Services& services, shell::Ft757& main,
                     std::unique_ptr<platform::TcpListener> listener)
    : services_(services), main_(main), server_(services.sources, std::move(listener), *this) {}

std::optional<long> RigDaemon::frequencyHz() {
  return services_.link.lastSetFrequencyHz();
}

Station::SetResult RigDaemon::setFrequencyHz(double hz) {
  if (hz < kLowestHz || hz > kHighestHz) return SetResult::Invalid;
  // Only the main window at rest may be tuned: never under an open dialogue,
  // another window or a text screen, nor in the middle of a handler.
  if (!services_.ui.atRest(main_.form())) return SetResult::Rejected;
  main_.TuneDirect(static_cast<float>(hz / 1e6));
  return SetResult::Done;
}

}  // namespace rigctl
