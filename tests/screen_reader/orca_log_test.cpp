// SPDX-License-Identifier: GPL-3.0-or-later
// Orca's debug log read into what it was given and what it said, from lines
// as Orca 43 (Debian 12) and 48 (Debian 13) write them: whole, in pieces and
// a byte at a time, as the file grows under the reader.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness/orca_log.h"

namespace {

using harness::OrcaEvent;
using harness::OrcaLogReader;
using Kind = OrcaEvent::Kind;

// Lines of both versions' logs, with what goes on around the speech.
constexpr std::string_view kLog =
    "KEYBOARD_EVENT:  type=ATSPI_KEY_PRESSED_EVENT\n"
    "                 keyval_name=Tab\n"
    "vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: 'Tab' (23) vvvvv\n"
    "23:17:03.053963 - SPEECH GENERATOR: None voice requested with language='None'\n"
    "23:17:03.053990 - SPEECH OUTPUT: 'tab ' {'established': False}\n"
    "23:17:03.055138 - SPEECH DISPATCHER: Speaking '<speak><mark name=\"0:3\"/>tab </speak>' \n"
    "^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT: 'Tab' (23) ^^^^^\n"
    "vvvvv PROCESS ATSPI_KEY_RELEASED_EVENT: 'Tab' (23) vvvvv\n"
    "23:17:58.340564 - SPEECH OUTPUT: 'SWAP VFO's, button'{'established': False}\n"
    "23:22:00.970836 - SPEECH OUTPUT: 'OK, button' {'established': False, 'family': {'name': "
    "None, 'gender': None, 'lang': None, 'dialect': None, 'variant': None}}\n"
    "23:16:51.385230 - SPEECH: Last spoke 0.0106 seconds ago\n"
    // A row read out ends in a line end; the log indents the lines after.
    "23:16:51.385251 - SPEECH OUTPUT: '││ ┌──────┐  ││\n"
    "                  '{'established': False}\n"
    "vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: 'ISO_Left_Tab' (23) vvvvv\n"
    "23:49:14.459616 - SPEECH OUTPUT: '── QSY FREQUENCY ──\n"
    "                  ││ │   OK   │ ││\n"
    "                  ││ └────────┘ ││ '[{'established': False}]\n"
    // One cut short by the next entry: what stands between its quotes.
    "23:49:15.000000 - SPEECH OUTPUT: 'Memory 1, 0 MHz, button' (voice unknown)\n"
    "23:49:15.000001 - INFO: next\n";

const std::vector<OrcaEvent> kEvents = {
    {Kind::Key, "Tab"},
    {Kind::Speech, "tab"},
    {Kind::Speech, "SWAP VFO's, button"},
    {Kind::Speech, "OK, button"},
    {Kind::Speech, "││ ┌──────┐ ││"},
    {Kind::Key, "ISO_Left_Tab"},
    {Kind::Speech, "── QSY FREQUENCY ── ││ │ OK │ ││ ││ └────────┘ ││"},
    {Kind::Speech, "Memory 1, 0 MHz, button"},
};

std::vector<OrcaEvent> FedInPieces(std::string_view log, std::size_t piece) {
  OrcaLogReader reader;
  std::vector<OrcaEvent> all;
  for (std::size_t at = 0; at < log.size(); at += piece) {
    for (OrcaEvent& e : reader.feed(log.substr(at, piece))) all.push_back(e);
  }
  return all;
}

TEST(OrcaLogReader, TakesTheKeysAndTheUtterancesHoweverTheLogArrives) {
  for (std::size_t piece : {kLog.size(), std::size_t(4096), std::size_t(7), std::size_t(1)}) {
    EXPECT_EQ(FedInPieces(kLog, piece), kEvents) << "in pieces of " << piece << " bytes";
  }
}

// An utterance counts once its entry is whole: not at its first line, nor
// before its line end has come.
TEST(OrcaLogReader, WaitsForAnUtteranceToBeWhole) {
  OrcaLogReader reader;
  EXPECT_EQ(reader.feed("12:00:00.000000 - SPEECH OUTPUT: 'Note Pad, edit' {'established'"),
            std::vector<OrcaEvent>{});
  EXPECT_EQ(reader.feed(": False}"), std::vector<OrcaEvent>{});
  EXPECT_EQ(reader.feed("\n12:00:00.000001 - SPEECH OUTPUT: 'row one\n"),
            (std::vector<OrcaEvent>{{Kind::Speech, "Note Pad, edit"}}));
  EXPECT_EQ(reader.feed("                  row two\n"), std::vector<OrcaEvent>{});
  EXPECT_EQ(reader.feed("                  '{'established': False}\n"),
            (std::vector<OrcaEvent>{{Kind::Speech, "row one row two"}}));
}

}  // namespace
