// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal input that no key sends: overlong numbers in escape sequences and
// mouse reports give no key, and the key typed after them still arrives.
// A number that overflowed on the way would end the sanitizer build's run.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace platform {
namespace {

TEST(BrokenInput, OverlongNumbersAreDroppedAndTheNextKeyArrives) {
  const std::string digits(40, '5');
  const std::string cases[] = {
      "\x1b[" + digits + "~",                    // a key number
      "\x1b[" + digits + ";" + digits + "~",     // and its modifier
      "\x1b[<" + digits + ";1;1M",               // a mouse button
      "\x1b[<0;" + digits + ";" + digits + "M",  // a mouse cell
      "\x1b[" + digits + ";" + digits + "R",     // a cursor report
  };
  for (const std::string& sequence : cases) {
    KeyDecoder decoder;
    KeyDecoder::Decoded d = decoder.decode(sequence + "a", true);
    EXPECT_EQ(d.consumed, sequence.size() + 1) << testing::PrintToString(sequence);
    // A report of a cell far off the screen may stay; no key comes of any.
    std::vector<InputEvent> keys;
    for (const InputEvent& e : d.events)
      if (std::holds_alternative<KeyEvent>(e)) keys.push_back(e);
    EXPECT_EQ(keys, (std::vector<InputEvent>{KeyEvent::character("a")}))
        << testing::PrintToString(sequence);
  }
}

}  // namespace
}  // namespace platform
