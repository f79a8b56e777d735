// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/port_claim.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/line/port_holders.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFlockRetry = std::chrono::milliseconds(5);

// The device's own path, links and all resolved; the path as it stands when
// that cannot be had.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// A flock that another program's command holds a moment is waited for, as a
// command waits for it.
void ExpectNoFlock(const struct stat& device) {
  const auto giveUp = Clock::now() + kLockPatience;
  while (std::optional<pid_t> holder = ProcessHoldingFlock(device.st_dev, device.st_ino)) {
    if (Clock::now() >= giveUp) throw PortInUse(ProcessDescription(*holder));
    SleepUntil(Clock::now() + kFlockRetry);
  }
}

}  // namespace

PortClaim::PortClaim(const std::string& path) {
  struct stat device {};
  if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return;
  const TtyKind kind = TtyKindOf(device.st_rdev);
  if (kind == TtyKind::None) return;

  const std::string resolved = Resolved(path);
  if (LockFileName(path) != LockFileName(resolved)) {
    if (std::optional<std::string> holder =
            LockHolder(std::string(kLockDirectory) + "/" + LockFileName(path)))
      throw PortInUse(*holder);
  }
  lock_ = std::make_unique<PortLock>(resolved);
  if (kind == TtyKind::Terminal) {
    if (std::optional<pid_t> holder = ProcessHoldingOpen(device.st_rdev))
      throw PortInUse(ProcessDescription(*holder));
  }
  ExpectNoFlock(device);
}

}  // namespace platform
