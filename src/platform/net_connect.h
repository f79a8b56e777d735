// A TCP connection made within a time limit, name lookup included.
#pragma once

#include <chrono>
#include <string>

namespace platform {

// A connected, non-blocking socket with TCP_NODELAY set (each block leaves at
// once), to the first address of `host` that takes the connection. Fails with
// "Device unavailable" when the name does not resolve, every address refuses,
// or `deadline` passes first.
int ConnectWithin(const std::string& host, const std::string& port,
                  std::chrono::steady_clock::time_point deadline);

}  // namespace platform
