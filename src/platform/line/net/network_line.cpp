// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/net/network_line.h"

#include <algorithm>
#include <utility>

#include "platform/failures/failure.h"
#include "platform/line/net/net_comport.h"
#include "platform/line/net/net_connect.h"
#include "platform/line/net/net_socket.h"
#include "platform/line/net/net_telnet.h"
#include "platform/line/wire/paced_send.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {
namespace {

// How long a connect (name lookup included) or a write may hold the screen.
constexpr auto kPatience = std::chrono::seconds(2);

// How long the line lets a telnet far end speak first.
constexpr auto kFarEndFirst = std::chrono::milliseconds(250);

// Enough of what ser2net says before it closes ("Device open failure: ...").
constexpr std::size_t kMaxWords = 160;

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

NetworkLine::NetworkLine(NetEndpoint endpoint, const SerialSettings& settings, WirePace pace)
    : NetworkLine(std::move(endpoint), settings, pace, systemDialer()) {}

NetworkLine::NetworkLine(NetEndpoint endpoint, const SerialSettings& settings, WirePace pace,
                         NetDialer& dialer)
    : endpoint_(std::move(endpoint)), settings_(settings), pace_(pace), dialer_(dialer) {}

NetworkLine::~NetworkLine() = default;

void NetworkLine::send(std::span<const std::uint8_t> bytes) {
  blockBegun_ = false;
  try {
    sendOnConnection(bytes);
  } catch (const Failure& failure) {
    // Whatever a failure left of the connection, and whatever of a block
    // still waits in it, is not the next command's: that one connects anew.
    telnet_.reset();
    socket_.reset();
    if (blockBegun_) throw PartSentFailure(failure.what());
    throw;
  }
}

void NetworkLine::sendOnConnection(std::span<const std::uint8_t> bytes) {
  if (!socket_) connect(Attempt::First);
  // Never a block on a connection already known to be closed.
  takeIncoming(dialer_.now() + kPatience);
  if (ended_) {
    if (!trimmed(words_).empty()) fail(message::kDeviceUnavailable);
    connect(Attempt::Again);
    takeIncoming(dialer_.now() + kPatience);
    if (ended_) fail(message::kDeviceIoError);
  }

  // DTR goes up with the first piece of the block. From then on, a failure
  // may leave any part of the block with the far end.
  if (telnet_) telnet_->sendComPort(dtrRequest(true));
  blockBegun_ = true;
  sendPaced(settings_, pace_, bytes,
            {.put = [this](std::span<const std::uint8_t> piece) { putData(piece); },
             .now = [this] { return dialer_.now(); },
             .waitUntil = [this](Clock::time_point until) { wireWait(until); }});
  if (pace_ == WirePace::Skip) takeIncoming(dialer_.now() + kPatience);

  if (ended_) {
    // Found closed after the block went out: it may have arrived, so it is
    // not sent again; the next command connects anew.
    if (!trimmed(words_).empty()) fail(message::kDeviceUnavailable);
    return;
  }
  // The far end took a block and stayed: whatever it said so far was a
  // greeting, not the reason for a close.
  words_.clear();
  if (telnet_) {
    telnet_->sendComPort(dtrRequest(false));
    put(telnet_->takeOutgoing(), message::kDeviceIoError, dialer_.now() + kPatience);
  }
}

void NetworkLine::connect(Attempt attempt) {
  const char* failure =
      attempt == Attempt::First ? message::kDeviceUnavailable : message::kDeviceIoError;
  telnet_.reset();
  socket_.reset();
  words_.clear();
  ended_ = false;
  const auto deadline = dialer_.now() + kPatience;
  try {
    socket_ = dialer_.connect(endpoint_.host, endpoint_.port, deadline);
  } catch (const Failure&) {
    throw Failure(failure);
  }
  if (endpoint_.protocol == NetProtocol::Rfc2217) setLine(failure, deadline);
}

// The telnet side: COM-PORT-OPTION agreed, then the line set and every
// setting answered before the first block, so that none goes out at the
// speed the far end opened the device with.
//
// A telnet server offers its options as it accepts, and ours go only once its
// own have come (or after kFarEndFirst, for one that waits for the client).
// ser2net turning a client away writes its offers and then its words, the
// second write held back until the first is acknowledged, and closes at once:
// bytes of ours lying unread there make that close a reset, which throws the
// words away before they are sent.
void NetworkLine::setLine(const char* failure, Clock::time_point deadline) {
  telnet_ = std::make_unique<TelnetLine>();
  if (socket_->waitReadable(std::min(deadline, dialer_.now() + kFarEndFirst))) {
    takeIncoming(deadline);
    if (ended_) fail(failure);
  }
  put(telnet_->takeOutgoing(), failure, deadline);
  if (!waitFor([this] { return telnet_->comPortAgreed(); }, deadline)) fail(failure);
  for (const ComPortRequest& request : lineRequests(settings_)) telnet_->sendComPort(request);
  put(telnet_->takeOutgoing(), failure, deadline);
  const auto lineSet = [this] {
    for (ComPortCommand command : kLineCommands) {
      if (!telnet_->answered(command)) return false;
    }
    return true;
  };
  if (!waitFor(lineSet, deadline)) fail(failure);
}

bool NetworkLine::waitFor(const std::function<bool()>& done, Clock::time_point deadline) {
  for (;;) {
    takeIncoming(deadline);
    if (done()) return true;
    if (ended_ || !socket_->waitReadable(deadline)) return false;
  }
}

// Negotiation answers must be written by `deadline`: while connecting, the
// connect's own, so that a far end that talks without reading cannot hold the
// screen past the 2 s a connect may take.
void NetworkLine::takeIncoming(Clock::time_point deadline) {
  if (ended_) return;
  hear();
  if (!telnet_) return;
  // Negotiation answers go back at once; one that cannot go shows the end.
  const std::string answers = telnet_->takeOutgoing();
  if (!ended_ && !answers.empty() && !socket_->writeAll(answers, deadline)) {
    takeRest(deadline);
    ended_ = true;
  }
}

// One read, taken in: true when bytes came.
bool NetworkLine::hear() {
  std::string got;
  ended_ = socket_->readAvailable(got) == NetStream::Read::Ended;
  if (!telnet_) {
    keepWords(got);
  } else {
    telnet_->receive({reinterpret_cast<const std::uint8_t*>(got.data()), got.size()});
    keepWords(telnet_->takeText());
  }
  return !got.empty();
}

// A write refused by a reset still leaves readable what came before it:
// ser2net writes its words and closes with our bytes unread, which resets
// the connection, and those words may arrive just after our last read.
// Read until the end, or until nothing more comes or `deadline` passes (a
// write refused for want of room leaves the far end free to go on sending).
void NetworkLine::takeRest(Clock::time_point deadline) {
  while (!ended_ && hear() && dialer_.now() < deadline) {
  }
}

// Printable text only, line ends as blanks, so that it fits a message line.
void NetworkLine::keepWords(const std::string& text) {
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
      if (!words_.empty() && words_.back() != ' ') words_ += ' ';
    } else if (c > ' ' && c < 0x7f && words_.size() < kMaxWords) {
      words_ += c;
    }
  }
}

// The wire time, watching the connection all through it.
void NetworkLine::wireWait(Clock::time_point until) {
  while (!ended_ && socket_->waitReadable(until)) takeIncoming(dialer_.now() + kPatience);
  dialer_.sleepUntil(until);
}

// One piece of a block. A connection the far end closed in the middle of a
// block has cut it short: the radio did not get it whole.
void NetworkLine::putData(std::span<const std::uint8_t> piece) {
  if (ended_) fail(message::kDeviceIoError);
  std::string out;
  if (telnet_) {
    telnet_->sendData(piece);
    out = telnet_->takeOutgoing();
  } else {
    out.assign(piece.begin(), piece.end());
  }
  put(out, message::kDeviceIoError, dialer_.now() + kPatience);
}

void NetworkLine::put(const std::string& bytes, const char* failure, Clock::time_point deadline) {
  if (bytes.empty() || socket_->writeAll(bytes, deadline)) return;
  takeRest(deadline);
  fail(failure);
}

void NetworkLine::fail(const char* otherwise) const {
  const std::string words = trimmed(words_);
  if (words.empty()) throw Failure(otherwise);
  throw Failure(std::string(message::kDeviceUnavailable) + ": " + words);
}

}  // namespace platform
