// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's pace, kept by every form of the line: a send cut into the pieces
// its settings ask for, each followed by its wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/line/wire/serial_settings.h"

namespace platform {

// What a form of the line does for a paced send: puts one piece on its way
// (and, on a device, sees it out), tells the time, and waits until a time.
struct PacedLine {
  using Clock = std::chrono::steady_clock;
  std::function<void(std::span<const std::uint8_t>)> put;
  std::function<Clock::time_point()> now;
  std::function<void(Clock::time_point)> waitUntil;
};

// Without a pause between characters, the bytes go as one piece, and the send
// takes their wire time. With one, each character is a piece of its own: the
// next goes no sooner than its place in the wire time, and no sooner than the
// pause after the last one was put, however late that was. WirePace::Skip
// puts every byte at once and waits for nothing.
void sendPaced(const SerialSettings& settings, WirePace pace, std::span<const std::uint8_t> bytes,
               const PacedLine& line);

}  // namespace platform
