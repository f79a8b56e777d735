// SPDX-License-Identifier: GPL-3.0-or-later
// One form a serial line takes: a local device opened per send, or a port
// served over the network on a kept connection. The serial port holds one
// and knows no more of it than this.
#pragma once

#include <cstdint>
#include <span>

#include "platform/failures/failure.h"

namespace platform {

// What a form throws when the line fails once some of a send's bytes have
// been handed to it: the far end may have taken part of them, or all.
class PartSentFailure : public Failure {
 public:
  using Failure::Failure;
};

class LineForm {
 public:
  virtual ~LineForm() = default;
  // Returns once every byte is out and its wire time (if waited) is over.
  // Fails with a Failure when none of the bytes went, a PartSentFailure
  // when some may have.
  virtual void send(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace platform
