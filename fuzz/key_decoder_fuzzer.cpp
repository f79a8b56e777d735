// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from the terminal, broken escape and mouse sequences included:
// the decoder takes every byte once the input is all there, gives only keys
// and mouse events the program can use, and gives the same events whether the
// bytes come at once or in pieces. The first byte chooses the encoding and
// where the pieces end.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/key_decoder.h"

namespace {

using fuzzing::Require;
using platform::InputEvent;
using platform::KeyDecoder;

// Longer input may hold a sequence longer than the decoder waits for, which
// it cuts where the bytes that have come so far end.
constexpr std::size_t kWholeSequence = 32;

void RequireUsable(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (const auto* key = std::get_if<platform::KeyEvent>(&event)) {
      if (key->key != platform::Key::Character) {
        Require(key->text.empty(), "a key by name has no text");
      } else if (key->modifiers == 0) {
        Require(!key->text.empty() && key->text.size() <= 4, "a character is one to four bytes");
        Require(static_cast<unsigned char>(key->text[0]) >= 0x20,
                "a control character comes as Ctrl with its letter, or as its key");
      } else {
        Require(key->modifiers == platform::kCtrl || key->modifiers == platform::kAlt,
                "a character comes with Ctrl or Alt alone");
        Require(key->text.size() == 1, "a character with Ctrl or Alt is its key's one letter");
      }
    } else if (const auto* mouse = std::get_if<platform::MouseEvent>(&event)) {
      Require(mouse->row >= 0 && mouse->col >= 0, "a mouse event is on a cell");
      Require(mouse->button >= 1 && mouse->button <= 3, "a mouse event is of button 1 to 3");
    } else {
      Require(false, "the decoder gives keys and mouse events only");
    }
  }
}

std::vector<InputEvent> Whole(KeyDecoder::Encoding encoding, std::string_view bytes) {
  KeyDecoder decoder(encoding);
  KeyDecoder::Decoded d = decoder.decode(bytes, true);
  Require(d.consumed == bytes.size(), "every byte is taken once the input is all there");
  return d.events;
}

// The bytes as a terminal may deliver them: pieces of `step` bytes, each
// decoded as far as it goes, the rest kept for the next.
std::vector<InputEvent> InPieces(KeyDecoder::Encoding encoding, std::string_view bytes,
                                 std::size_t step) {
  KeyDecoder decoder(encoding);
  std::vector<InputEvent> events;
  std::string pending;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    pending += bytes.substr(at, step);
    KeyDecoder::Decoded d = decoder.decode(pending, false);
    Require(d.consumed <= pending.size(), "no more bytes are taken than were given");
    pending.erase(0, d.consumed);
    events.insert(events.end(), d.events.begin(), d.events.end());
  }
  KeyDecoder::Decoded d = decoder.decode(pending, true);
  Require(d.consumed == pending.size(), "the rest is taken once the input is all there");
  events.insert(events.end(), d.events.begin(), d.events.end());
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto encoding =
      (data[0] & 0x80) ? KeyDecoder::Encoding::SingleByte : KeyDecoder::Encoding::Utf8;
  const std::size_t step = 1 + (data[0] & 0x0f);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<InputEvent> whole = Whole(encoding, bytes);
  RequireUsable(whole);
  const std::vector<InputEvent> pieces = InPieces(encoding, bytes, step);
  RequireUsable(pieces);
  if (bytes.size() <= kWholeSequence) {
    Require(pieces == whole, "the events do not depend on how the bytes are cut");
  }

  // Plain ASCII text is one key a byte, as typed.
  if (bytes.find_first_not_of(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                              "abcdefghijklmnopqrstuvwxyz{|}~") == std::string_view::npos) {
    Require(whole.size() == bytes.size(), "each printable byte is one key");
    for (std::size_t i = 0; i < whole.size(); ++i) {
      Require(whole[i] == InputEvent(platform::KeyEvent::character(std::string(1, bytes[i]))),
              "each printable byte is its own key");
    }
  }
  return 0;
}
