// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/byte_input.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failures/failure.h"
#include "platform/signals/end_signals.h"
#include "platform/terminal/resize_signal.h"

namespace platform {

ByteInput::Wait ByteInput::waitForBytes(int timeoutMs) {
  // SIGWINCH is let in only inside the wait, so that one arriving just before
  // it still ends it.
  sigset_t winch, others;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigprocmask(SIG_BLOCK, &winch, &others);
  // A signal that ends the program ends the wait too, whenever it came.
  pollfd fds[] = {{inFd_, POLLIN, 0}, {end_signals::noticeFd(), POLLIN, 0}};
  const pollfd& p = fds[0];
  int ready = -1;
  int err = EINTR;
  if (!resize_signal::pending()) {
    timespec limit{timeoutMs / 1000, long(timeoutMs % 1000) * 1'000'000};
    ready = ppoll(fds, 2, timeoutMs < 0 ? nullptr : &limit, &others);
    err = errno;
  }
  sigprocmask(SIG_SETMASK, &others, nullptr);
  if (ready < 0 && (err == EINTR || err == EAGAIN)) return Wait::Interrupted;
  if (ready < 0) throw InputEnded{};
  if (ready == 0) return Wait::TimedOut;
  if (p.revents == 0) return Wait::Interrupted;  // the signal's note: the caller takes it
  // Hung up, failed or closed with nothing left to read: no input will come.
  if (!(p.revents & POLLIN)) throw InputEnded{};
  char buf[4096];
  ssize_t n = read(inFd_, buf, sizeof buf);
  if (n > 0) {
    pendingBytes_.append(buf, std::size_t(n));
    lastByte_ = std::chrono::steady_clock::now();
    return Wait::Input;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::Interrupted;
  throw InputEnded{};  // end of file, or EIO once the terminal has gone
}

bool ByteInput::readMore(int timeoutMs) {
  if (!pendingBytes_.empty()) {
    // The start of a sequence or a character: its rest comes at once or not at all.
    int gap = msUntil(lastByte_ + std::chrono::milliseconds(kSequenceGapMs));
    Wait w = gap == 0 ? Wait::TimedOut : waitForBytes(gap);
    decodeBytes(w == Wait::TimedOut);
    return true;
  }
  Wait w = waitForBytes(timeoutMs);
  if (w == Wait::TimedOut) return false;
  if (w == Wait::Input) decodeBytes(false);
  return true;
}

void ByteInput::readWaiting() {
  while (waitForBytes(0) == Wait::Input) {
  }
  decodeBytes(true);
}

void ByteInput::decodeBytes(bool final) {
  KeyDecoder::Decoded d = decoder_.decode(pendingBytes_, final);
  pendingBytes_.erase(0, d.consumed);
  for (auto& ev : d.events) events_.push_back(std::move(ev));
}

}  // namespace platform
