// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the far end's replies to COM2 in rfc2217: form, over as many
// connections as the input holds ("~reset~" ends one: the far end closes it
// there): the telnet layer and the COM-PORT-OPTION exchange never crash or
// hang; no byte of a block is written before the far end has agreed to the
// option and answered the speed, data size, parity and stop size on that
// connection; a send that succeeds wrote its block whole; a failure is one of
// the documented messages, and a line that was never agreed is an
// unavailable device, known within the 2 s a connect may take.
//
// The first four bytes choose the pieces, the far end's reading window and
// (bit 3 of byte 0) whether the last connection closes or goes silent.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cat/cat_command.h"
#include "fuzz/cuts.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_far_end.h"
#include "fuzz/telnet_scan.h"
#include "platform/failures/failure.h"
#include "platform/line/net/network_line.h"
#include "platform/line/serial.h"

namespace {

using fuzzing::Require;
namespace message = platform::message;

constexpr std::string_view kReset = "~reset~";
constexpr auto kPatience = std::chrono::seconds(2);

std::vector<fuzzing::FarEndSession> Sessions(fuzzing::Cuts& cuts) {
  std::vector<fuzzing::FarEndSession> sessions;
  std::string_view rest = cuts.rest();
  for (;;) {
    const std::size_t cut = rest.find(kReset);
    const std::string_view replies = rest.substr(0, cut);
    fuzzing::FarEndSession s;
    for (std::size_t at = 0; at < replies.size();) {
      const std::size_t n = std::min(cuts.nextPiece(), replies.size() - at);
      s.pieces.emplace_back(replies.substr(at, n));
      at += n;
    }
    if (!cuts.roomUnlimited()) s.window = cuts.nextRoom();
    s.closesAtEnd = cut != std::string_view::npos || cuts.choice(0);
    sessions.push_back(std::move(s));
    if (cut == std::string_view::npos) return sessions;
    rest.remove_prefix(cut + kReset.size());
  }
}

bool Documented(const std::string& m) {
  if (m == message::kDeviceUnavailable || m == message::kDeviceIoError) return true;
  const std::string words = std::string(message::kDeviceUnavailable) + ": ";
  if (m.size() <= words.size() || m.compare(0, words.size(), words) != 0) return false;
  for (const char c : m.substr(words.size())) {
    if (c < ' ' || c > '~') return false;
  }
  return m.back() != ' ';
}

bool Unavailable(const std::string& m) {
  return m.rfind(message::kDeviceUnavailable, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Cuts cuts(data, size);
  fuzzing::MemoryFarEnd far(Sessions(cuts));
  // Every write is checked against what the far end had said by then.
  far.onWrite = [](const fuzzing::FarEndRecord& record, std::string_view bytes) {
    fuzzing::TelnetScan before, now;
    before.read(record.written);
    now.read(record.written);
    now.read(bytes);
    if (now.data().size() == before.data().size()) return;
    fuzzing::TelnetScan replies;
    replies.read(record.delivered);
    Require(replies.lineAgreed(), "no block before the line is agreed");
  };

  const platform::SerialSettings settings = platform::parseOpenString(cat::kCom2OpenString);
  platform::NetworkLine line({platform::NetProtocol::Rfc2217, "far", "2217"}, settings,
                             platform::WirePace::Wait, far);
  // A block of the radio's, and one with the byte telnet doubles.
  const std::vector<std::vector<std::uint8_t>> blocks = {{0x00, 0x50, 0x42, 0x01, 0x0A},
                                                         {0xFF, 0x00, 0xFF, 0x00, 0x0A},
                                                         {0x00, 0x00, 0x00, 0x00, 0x0A}};
  for (const std::vector<std::uint8_t>& block : blocks) {
    const std::size_t connections = far.records().size();
    const std::size_t dataBefore = [&] {
      if (far.records().empty()) return std::size_t{0};
      fuzzing::TelnetScan s;
      s.read(far.records().back()->written);
      return s.data().size();
    }();
    const auto started = far.now();
    try {
      line.send(block);
    } catch (const platform::Failure& f) {
      const std::string m = f.what();
      Require(Documented(m), "a failure is a documented message");
      const fuzzing::FarEndRecord& last = *far.records().back();
      fuzzing::TelnetScan replies, written;
      replies.read(last.delivered);
      written.read(last.written);
      if (!replies.lineAgreed() && far.records().size() == 1) {
        Require(Unavailable(m), "a line never agreed is an unavailable device");
      }
      // Still connecting: neither a block went out nor was the line agreed.
      if (written.data().empty() && !replies.lineAgreed() && far.records().size() > connections) {
        Require(far.now() - last.connectedAt <= kPatience, "a connect gives up within 2 s");
      }
      return 0;
    }
    Require(far.now() - started < std::chrono::seconds(30), "a send ends");
    const fuzzing::FarEndRecord& last = *far.records().back();
    fuzzing::TelnetScan written;
    written.read(last.written);
    const std::string sent(block.begin(), block.end());
    const std::size_t from = far.records().size() > connections ? 0 : dataBefore;
    Require(written.data().substr(from) == sent, "a send writes its block whole, once");
  }
  return 0;
}
