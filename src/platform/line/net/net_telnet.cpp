// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/net/net_telnet.h"

#include <libtelnet.h>

#include <limits>
#include <new>
#include <utility>

namespace platform {

struct TelnetLine::State {
  telnet_t* telnet = nullptr;
  std::string outgoing;
  std::string text;
  bool comPortAgreed = false;
  std::uint32_t answered = 0;  // bit n: an answer to request n came
};

namespace {

// What we do ourselves (us) and let the far end do (him). Binary both ways,
// so that a carriage return is never followed by an added NUL; suppressing
// go-ahead is what ser2net offers.
constexpr telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {kComPortOption, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

void onEvent(telnet_t*, telnet_event_t* event, void* user) {
  auto& state = *static_cast<TelnetLine::State*>(user);
  switch (event->type) {
    case TELNET_EV_SEND:
      state.outgoing.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_DATA:
      // libtelnet 0.23 skips the SE it expects after MCCPv1's IAC SB 85
      // WILL; when a read ends there, or an IAC comes next, it hands on
      // "data" that starts past the bytes it was given, of a length that
      // wrapped below zero. Such an event carries nothing.
      if (event->data.size > std::numeric_limits<std::size_t>::max() / 2) break;
      state.text.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_DO:
      if (event->neg.telopt == kComPortOption) state.comPortAgreed = true;
      break;
    case TELNET_EV_SUBNEGOTIATION: {
      if (event->sub.telopt != kComPortOption || event->sub.size == 0) break;
      const int code = static_cast<unsigned char>(event->sub.buffer[0]) - kComPortAnswerOffset;
      if (code > 0 && code < 32) state.answered |= 1u << code;
      break;
    }
    default:
      // Warnings and errors of the protocol leave the stream usable; the
      // remaining events belong to options never agreed to.
      break;
  }
}

}  // namespace

TelnetLine::TelnetLine() : state_(std::make_unique<State>()) {
  state_->telnet = telnet_init(kOptions, onEvent, 0, state_.get());
  if (state_->telnet == nullptr) throw std::bad_alloc();
  telnet_negotiate(state_->telnet, TELNET_WILL, kComPortOption);
  telnet_negotiate(state_->telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(state_->telnet, TELNET_DO, TELNET_TELOPT_BINARY);
}

TelnetLine::~TelnetLine() {
  telnet_free(state_->telnet);
}

void TelnetLine::receive(std::span<const std::uint8_t> bytes) {
  telnet_recv(state_->telnet, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TelnetLine::sendData(std::span<const std::uint8_t> bytes) {
  telnet_send(state_->telnet, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TelnetLine::sendComPort(const ComPortRequest& request) {
  telnet_subnegotiation(state_->telnet, kComPortOption,
                        reinterpret_cast<const char*>(request.data()), request.size());
}

std::string TelnetLine::takeOutgoing() {
  return std::exchange(state_->outgoing, {});
}
std::string TelnetLine::takeText() {
  return std::exchange(state_->text, {});
}

bool TelnetLine::comPortAgreed() const {
  return state_->comPortAgreed;
}

bool TelnetLine::answered(ComPortCommand command) const {
  return (state_->answered >> static_cast<unsigned>(command)) & 1u;
}

}  // namespace platform
