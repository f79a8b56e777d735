// SPDX-License-Identifier: GPL-3.0-or-later
// What Orca's debug log tells of a session, in order: each key it was given
// and each thing it said. The log is read as it grows, a line at a time, and
// an utterance may take several lines (a row of the screen read out ends in
// a line end), so it is taken once its entry is whole:
//   12:00:00.000000 - SPEECH OUTPUT: 'Terminal - OK, button' {'established': False}
//   vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: 'Tab' (23) vvvvv
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct OrcaEvent {
  enum class Kind { Key, Speech };
  Kind kind = Kind::Speech;
  // A key's name as X names it ("Tab", "ISO_Left_Tab", "F10"); what was
  // said, each run of blanks and line ends made one blank, none at the ends.
  std::string text;
  friend bool operator==(const OrcaEvent&, const OrcaEvent&) = default;
  friend std::ostream& operator<<(std::ostream& out, const OrcaEvent& e) {
    return out << (e.kind == Kind::Key ? "key " : "said ") << '"' << e.text << '"';
  }
};

// The log's text, taken in pieces as they come; the events each completes.
class OrcaLogReader {
 public:
  std::vector<OrcaEvent> feed(std::string_view bytes);

 private:
  void line(const std::string& text, std::vector<OrcaEvent>& events);
  void finishSpeech(std::vector<OrcaEvent>& events);

  std::string partial_;                // a line not yet ended
  std::optional<std::string> speech_;  // an utterance's entry not yet whole
};

// A log file that Orca is writing.
class OrcaLog {
 public:
  explicit OrcaLog(std::filesystem::path file) : file_(std::move(file)) {}

  // Every event so far, with what the file has gained since last asked.
  const std::vector<OrcaEvent>& events();
  // Waits until an event at index `from` or later satisfies `match`; its
  // index, or nothing when none has within the time.
  std::optional<std::size_t> waitFor(std::size_t from,
                                     const std::function<bool(const OrcaEvent&)>& match,
                                     std::chrono::milliseconds timeout);

 private:
  std::filesystem::path file_;
  std::size_t read_ = 0;  // bytes taken from the file
  OrcaLogReader reader_;
  std::vector<OrcaEvent> events_;
};

}  // namespace harness
