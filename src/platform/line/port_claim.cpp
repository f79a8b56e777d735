// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/port_claim.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/line/port_holders.h"

namespace platform {
namespace {

// The device's own path, links and all resolved; the path as it stands when
// that cannot be had.
std::string resolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

PortClaim::PortClaim(const std::string& path) {
  struct stat device {};
  if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return;
  const TtyKind kind = ttyKindOf(device.st_rdev);
  if (kind == TtyKind::None) return;

  const std::string resolved = resolvedPath(path);
  if (lockFileName(path) != lockFileName(resolved)) {
    if (std::optional<std::string> holder =
            lockHolder(std::string(kLockDirectory) + "/" + lockFileName(path)))
      throw PortInUse(*holder);
  }
  lock_ = std::make_unique<PortLock>(resolved);
  if (kind == TtyKind::Terminal) {
    if (std::optional<pid_t> holder = processHoldingOpen(device.st_rdev))
      throw PortInUse(processDescription(*holder));
  }
  // A flock another program holds is met by the first command, as by every
  // command: it is waited for a while, and then its holder is named.
}

}  // namespace platform
