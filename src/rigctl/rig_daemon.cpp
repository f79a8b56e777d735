#include "rigctl/rig_daemon.h"

namespace rigctl {

float MegahertzOf(long hz) {
  return static_cast<float>(double(hz) / 1e6);
}

RigDaemon::RigDaemon(shell::Services& services, shell::Ft757& main,
                     std::unique_ptr<platform::TcpListener> listener)
    : services_(services), main_(main), server_(services.sources, std::move(listener), *this) {}

std::optional<long> RigDaemon::frequencyHz() {
  return services_.link.lastSetFrequencyHz();
}

Station::SetResult RigDaemon::setFrequencyHz(long hz) {
  // Only the main window at rest may be tuned: never under an open dialogue,
  // another window or a text screen, nor in the middle of a handler.
  if (!services_.ui.atRest(main_.form())) return SetResult::Rejected;
  main_.TuneDirect(MegahertzOf(hz));
  return SetResult::Done;
}

}  // namespace rigctl
