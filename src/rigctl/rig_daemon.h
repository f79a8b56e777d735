// SPDX-License-Identifier: GPL-3.0-or-later
// Station software follows the dial: the rig daemon's protocol served from
// the program, so that a logger or a data-mode program can read and set the
// frequency while the user keeps the screen and its buttons. A set frequency
// tunes as an accepted typed entry does, on every screen but the band scan,
// and becomes the main window's own; a set that the radio's line fails is
// answered as an I/O error, with nothing shown, and the main window keeps
// what it had. The frequency read back is that of the last set-frequency
// block any screen sent. The mode is the one the operator declared, if any.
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
float MegahertzOf(long hz);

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
