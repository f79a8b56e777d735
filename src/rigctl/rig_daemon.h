// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon: the protocol's station bound to the program. A set goes to
// the main window as a tune from outside (Ft757::TuneFromOutside), which holds
// it while the band scan runs and gives its slots back when the line fails;
// a read answers the link's last set frequency, whichever screen sent it; the
// mode is the one the operator declared, if any.
#pragma once

#include <memory>

#include "platform/listener/tcp_listener.h"
#include "rigctl/rigctl_protocol.h"
#include "rigctl/rigctl_server.h"
#include "shell/main_window.h"
#include "shell/services.h"

namespace rigctl {

// The single-precision MHz that the main window keeps for a set of `hz` (a
// multiple of 10 in range): the single nearest to it, whose text, and so its
// block, carries exactly `hz`.
float megahertzOf(long hz);

class RigDaemon : public Station {
 public:
  RigDaemon(shell::Services& services, shell::Ft757& main,
            std::unique_ptr<platform::TcpListener> listener,
            std::optional<DeclaredMode> mode = std::nullopt);

  std::optional<long> frequencyHz() override;
  SetResult setFrequencyHz(long hz) override;
  std::optional<DeclaredMode> declaredMode() override { return mode_; }

 private:
  shell::Services& services_;
  shell::Ft757& main_;
  std::optional<DeclaredMode> mode_;
  Server server_;
};

}  // namespace rigctl
