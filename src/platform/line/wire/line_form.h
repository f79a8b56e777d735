// SPDX-License-Identifier: GPL-3.0-or-later
// One form a serial line takes: a local device opened per send, or a port
// served over the network on a kept connection. The serial port holds one
// and knows no more of it than this.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

class LineForm {
 public:
  virtual ~LineForm() = default;
  // Returns once every byte is out and its wire time (if waited) is over.
  virtual void send(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace platform
