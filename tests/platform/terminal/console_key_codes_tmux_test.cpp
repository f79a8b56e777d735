// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux console's own keys, as its keyboard driver sends them, read by
// the terminal back end under TERM=linux (where curses reads the input) in
// a real terminal: outside UTF-8, where a character is a byte, and in UTF-8,
// which must agree. tmux would send its own sequences for a key name, so the
// console's bytes go in literally; the probe echoes each key's PC code.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

using testing_support::joinRows;
using testing_support::TmuxSession;

const std::string kProbe = std::string(TEST_PROGRAMS_DIR) + "/terminal_probe";

struct ConsoleKey {
  const char* key;
  std::string bytes;  // what the console sends
  const char* code;   // the PC key code the probe shows
};

// The console's sequences as its terminfo entry and keyboard driver have
// them; the codes are the PC keyboard's (NUL and the scan code for the
// extended keys).
const ConsoleKey kConsoleKeys[] = {
    {"Up", "\x1b[A", "KEY 00 48"},
    {"Down", "\x1b[B", "KEY 00 50"},
    {"Right", "\x1b[C", "KEY 00 4D"},
    {"Left", "\x1b[D", "KEY 00 4B"},
    {"Home", "\x1b[1~", "KEY 00 47"},
    {"End", "\x1b[4~", "KEY 00 4F"},
    {"PgUp", "\x1b[5~", "KEY 00 49"},
    {"PgDn", "\x1b[6~", "KEY 00 51"},
    {"Insert", "\x1b[2~", "KEY 00 52"},
    {"Delete", "\x1b[3~", "KEY 00 53"},
    {"F1", "\x1b[[A", "KEY 00 3B"},
    {"F2", "\x1b[[B", "KEY 00 3C"},
    {"F3", "\x1b[[C", "KEY 00 3D"},
    {"F4", "\x1b[[D", "KEY 00 3E"},
    {"F5", "\x1b[[E", "KEY 00 3F"},
    {"F6", "\x1b[17~", "KEY 00 40"},
    {"F7", "\x1b[18~", "KEY 00 41"},
    {"F8", "\x1b[19~", "KEY 00 42"},
    {"F9", "\x1b[20~", "KEY 00 43"},
    {"F10", "\x1b[21~", "KEY 00 44"},
    {"F11", "\x1b[23~", "KEY 00 85"},
    {"F12", "\x1b[24~", "KEY 00 86"},
    // Shift+Tab: ESC Tab in the keymaps of kbd 1.14 on (Meta_Tab), ESC [ Z
    // in those with its later Backtab key.
    {"Shift+Tab (ESC Tab)", "\x1b\t", "KEY 00 0F"},
    {"Shift+Tab (ESC [ Z)", "\x1b[Z", "KEY 00 0F"},
    {"Tab", "\t", "KEY 09"},
    {"Enter", "\r", "KEY 0D"},
    {"Backspace", "\x7f", "KEY 08"},
    {"Esc", "\x1b", "KEY 1B"},
};

// The probe's echoes on screen, by their numbers: "<n> <event>".
std::map<int, std::string> Echoes(const std::vector<std::string>& rows) {
  std::map<int, std::string> echoes;
  for (const std::string& row : rows) {
    int n = 0;
    int length = 0;
    if (std::sscanf(row.c_str(), "%d %n", &n, &length) != 1 || length == 0) continue;
    std::string event = row.substr(std::size_t(length));
    event.erase(event.find_last_not_of(' ') + 1);
    echoes[n] = event;
  }
  return echoes;
}

class ConsoleKeyCodes : public testing::TestWithParam<const char*> {};

// Each key is followed by a "z" once its echo (or a while without one) has
// come, so that what the key gave stands between two of them: one code, or
// none for a key that was lost, or more for a key decoded as several.
TEST_P(ConsoleKeyCodes, EachKeyArrivesAsItsPcCode) {
  TmuxSession tmux(kProbe, {{"TERM", "linux"}, {"LANG", GetParam()}, {"LC_ALL", GetParam()}});
  ASSERT_TRUE(tmux.waitForText("PROBE READY")) << joinRows(tmux.screen());
  int last = 0;  // the number of the last echo seen
  for (const ConsoleKey& k : kConsoleKeys) {
    tmux.sendBytes(k.bytes);
    tmux.waitFor([&](const std::vector<std::string>& rows) { return Echoes(rows).count(last + 1); },
                 std::chrono::seconds(2));
    tmux.sendBytes("z");
    std::map<int, std::string> echoes;
    int marker = 0;
    ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>& rows) {
      echoes = Echoes(rows);
      for (const auto& [n, event] : echoes)
        if (n > last && event == "KEY 7A") marker = n;
      return marker > 0;
    })) << k.key
        << ": the z after it never came\n"
        << joinRows(tmux.screen());
    std::vector<std::string> got;
    for (int n = last + 1; n < marker; ++n) got.push_back(echoes[n]);
    EXPECT_EQ(got, std::vector<std::string>{k.code}) << k.key;
    last = marker;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, ConsoleKeyCodes, testing::Values("C", "C.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "C" ? "Bytes" : "Utf8";
                         });

}  // namespace
