// SPDX-License-Identifier: GPL-3.0-or-later
// Who else has a serial device, as the kernel shows it in /proc: the
// processes that hold it open (as fuser finds them) and the holders of a
// flock on it; and what kind of terminal a device number is, since a
// pseudo-terminal's far end holds its slave open on purpose.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/failures/failure.h"

namespace platform {

// A device another program holds. Its message is "Device unavailable"; the
// holder says who ("process 1234, rigctld").
class PortInUse : public Failure {
 public:
  explicit PortInUse(std::string holder)
      : Failure(message::kDeviceUnavailable), holder_(std::move(holder)) {}
  const std::string& holder() const { return holder_; }

 private:
  std::string holder_;
};

// A character device by the driver /proc/tty/drivers lists for its number:
// none (no terminal at all: /dev/null), a pseudo-terminal, another terminal
// (a serial port, a console), or unknown when that list cannot be read.
enum class TtyKind { None, PseudoTerminal, Terminal, Unknown };
TtyKind ttyKindOf(dev_t device);

// Another process than this one that holds the character device `device`
// open, under whatever name: one of the user's own, or any for root.
std::optional<pid_t> processHoldingOpen(dev_t device);

// Another process than this one that holds a flock on the file on the file
// system `fileSystem` with inode `inode` (a stat's st_dev and st_ino).
std::optional<pid_t> processHoldingFlock(dev_t fileSystem, ino_t inode);

// Whether the process runs: neither gone nor a zombie its parent has not
// yet reaped. One that cannot be looked at (another user's) runs.
bool processRuns(pid_t pid);

// "process 1234, rigctld", or "process 1234" when its name cannot be read;
// printable.
std::string processDescription(pid_t pid);

}  // namespace platform
