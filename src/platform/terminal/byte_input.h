// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's input read here as bytes and decoded by the KeyDecoder, so
// that nothing is held in a queue of fixed size. The start of an escape
// sequence or a character waits a short gap for the rest, then is taken as
// it stands.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "platform/terminal/input_event.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

class ByteInput final : public InputReader {
 public:
  ByteInput(int inFd, KeyDecoder::Encoding encoding, std::deque<InputEvent>& events)
      : inFd_(inFd), decoder_(encoding), events_(events) {}

  bool readMore(int timeoutMs) override;
  void readWaiting() override;
  bool partPending() const override { return !pendingBytes_.empty(); }

 private:
  // What a wait for bytes of input ended with.
  enum class Wait { Input, Interrupted, TimedOut };

  Wait waitForBytes(int timeoutMs);
  void decodeBytes(bool final);

  int inFd_;
  KeyDecoder decoder_;
  std::deque<InputEvent>& events_;
  std::string pendingBytes_;  // read, but the start of a sequence or character not yet whole
  std::chrono::steady_clock::time_point lastByte_;
};

}  // namespace platform
