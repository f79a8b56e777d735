// SPDX-License-Identifier: GPL-3.0-or-later
// Makes this thread meet file permissions as an ordinary user does, even when
// the tests run as root: root's override of read, write and search permission
// (and, when asked, of ownership) is taken out of the thread's effective
// capabilities for the scope, and put back after. Without it a read-only file
// would take writes as root.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

class PermissionChecks {
 public:
  // Owners too: root's rights over other users' files (to change their owner
  // or mode, to replace them in a sticky directory) go as well.
  enum class Owners { Overridden, Checked };

  explicit PermissionChecks(Owners owners = Owners::Overridden) {
    active_ = ::syscall(SYS_capget, &header_, saved_) == 0;
    if (!active_) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (owners == Owners::Checked)
      reduced[0].effective &= ~((1u << CAP_FOWNER) | (1u << CAP_CHOWN));
    active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~PermissionChecks() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  PermissionChecks(const PermissionChecks&) = delete;
  PermissionChecks& operator=(const PermissionChecks&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool active_ = false;
};

}  // namespace testing_support
