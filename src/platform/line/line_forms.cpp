// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that knows both forms of the line.
#include "platform/line/line_forms.h"

#include <optional>
#include <utility>

#include "platform/line/device_line.h"
#include "platform/line/net/net_endpoint.h"
#include "platform/line/net/network_line.h"

namespace platform {

std::unique_ptr<LineForm> chooseLineForm(const std::string& devicePath,
                                         const SerialSettings& settings, WirePace pace) {
  if (std::optional<NetEndpoint> endpoint = parseNetEndpoint(devicePath)) {
    return std::make_unique<NetworkLine>(std::move(*endpoint), settings, pace);
  }
  return std::make_unique<DeviceLine>(devicePath, settings, pace);
}

}  // namespace platform
