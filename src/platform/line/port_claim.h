// SPDX-License-Identifier: GPL-3.0-or-later
// A local serial device taken for the whole session, before anything is
// sent, so that two programs never share one port: a terminal device gets its
// lock file (port_lock.h) once no other program is seen to have it. Seen are
// a lock file of a process that runs, under the name of the device or of the
// path as written (ser2net names its lock so), and, for a device that is no
// pseudo-terminal (whose far end holds it open on purpose), a process that
// holds it open. A flock on it is every command's to meet (device_line.h).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/line/port_lock.h"

namespace platform {

// Another program's command takes a few wire times at most; a flock held
// longer than this belongs to something that will not let go.
inline constexpr auto kLockPatience = std::chrono::seconds(1);

class PortClaim {
 public:
  // Throws PortInUse (port_holders.h) for a device another program has.
  // What is no terminal device (a FIFO, a plain file, /dev/null, a path that
  // leads nowhere) is not claimed: its sends fare as they will.
  explicit PortClaim(const std::string& path);

 private:
  std::unique_ptr<PortLock> lock_;
};

}  // namespace platform
