// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the window title: joined from their parts, cut to what may
// reach the terminal, and sent to which terminals.
#include "platform/terminal/window_title.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/utf8.h"

namespace platform {
namespace {

std::string Utf8(const std::u32string& s) {
  return forms::encodeUtf8(s);
}

TEST(WindowTitle, PartsAreTrimmedTheirBlanksMadeOneAndJoinedByCommas) {
  EXPECT_EQ(Utf8(joinWords({U"  DOWN 100 KHz", U"button"})), "DOWN 100 KHz, button");
  EXPECT_EQ(Utf8(joinWords({U"SWAP  VFO's", U"button"})), "SWAP VFO's, button");
  EXPECT_EQ(Utf8(joinWords({U" QSY FREQUENCY ", U"Enter the  frequency ", U"edit", U""})),
            "QSY FREQUENCY, Enter the frequency, edit");
  EXPECT_EQ(Utf8(joinWords({U"   ", U"Memory list"})), "Memory list");
  EXPECT_EQ(Utf8(joinWords({})), "");
}

TEST(WindowTitle, OnlyPrintableCharactersAndAtMost120OfThemAreSent) {
  struct Case {
    const char* what;
    std::u32string words;
    std::string sent;
  };
  const std::u32string ninety(90, U'x');
  const Case cases[] = {
      {"plain", U"RETURN TO DOS, button", "RETURN TO DOS, button"},
      {"an escape that would end the title and start another", U"File \x1b]2;owned\x07 not found",
       "File ]2;owned not found"},
      {"line ends, a tab, DEL and a C1 control",
       U"a\r\nb\tc\x7f"
       U"d\x9b"
       U"e",
       "a b c d e"},
      {"the line and paragraph separators", U"a\u2028b\u2029c", "a b c"},
      {"a byte kept from another encoding, a code point past Unicode", U"\xdce9t\x110000", "?t?"},
      {"characters beyond ASCII", U"Mémoire 7, 7.05 MHz", "Mémoire 7, 7.05 MHz"},
      {"blanks left by what was taken out", U"  \x07 a \x1b  b \x07 ", "a b"},
      {"exactly 120", std::u32string(120, U'y'), std::string(120, 'y')},
      {"one word of 121, cut at 120", std::u32string(121, U'y'), std::string(120, 'y')},
      {"cut after a word, the blank going", ninety + U" " + std::u32string(29, U'z') + U" tail",
       std::string(90, 'x') + " " + std::string(29, 'z')},
      {"a word the cut would split goes whole", ninety + U" " + std::u32string(40, U'z'),
       std::string(90, 'x')},
      {"120 counted in characters, not bytes", std::u32string(130, U'é'),
       Utf8(std::u32string(120, U'é'))},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(printableTitle(c.words)), c.sent) << c.what;
}

TEST(WindowTitle, EveryTerminalButTheConsoleAndADumbOneUnlessTheUserSaysOtherwise) {
  struct Case {
    const char* term;
    bool console;
    const char* setting;  // FT757_TITLE, nullptr when unset
    bool wanted;
  };
  const Case cases[] = {
      {"xterm-256color", false, nullptr, true},
      {"tmux-256color", false, nullptr, true},
      {"vt220", false, nullptr, true},
      {"xterm-256color", false, "", true},
      {"xterm-256color", false, "0", false},
      {"xterm-256color", false, "1", true},
      {"xterm-256color", false, "yes", true},
      {"linux", true, nullptr, false},
      {"linux-16color", true, nullptr, false},
      {"linux", true, "", false},
      {"linux", true, "1", true},
      {"linux", true, "0", false},
      {"dumb", false, nullptr, false},
      {"dumb", false, "1", true},
      {"", false, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titleWanted(c.term, c.console, c.setting), c.wanted)
        << "TERM=" << c.term << " FT757_TITLE=" << (c.setting ? c.setting : "(unset)");
  }
}

}  // namespace
}  // namespace platform
