// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/orca_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <thread>

namespace harness {
namespace {

constexpr std::string_view kSpeech = "SPEECH OUTPUT: ";
// Ends with the opening quote, so what follows the prefix starts with the key's name.
constexpr std::string_view kKeyPressed = "vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '";

// An empty text is no number, although the loop finds nothing wrong with it.
bool Digits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

// A line that starts with Orca's time stamp ("12:00:00.000000 - "): what
// follows it.
std::optional<std::string_view> AfterTimeStamp(std::string_view line) {
  const std::size_t dash = line.find(" - ");
  // A stamp of at least ten characters makes the fixed positions below valid and leaves a digit or
  // more after the point. In "12:00:00.000000 - X" the dash is found at 15 and the result starts
  // at 18.
  if (dash == std::string_view::npos || dash < 10) return std::nullopt;
  const std::string_view stamp = line.substr(0, dash);
  if (stamp[2] != ':' || stamp[5] != ':' || stamp[8] != '.' || !Digits(stamp.substr(0, 2)) ||
      !Digits(stamp.substr(3, 2)) || !Digits(stamp.substr(6, 2)) || !Digits(stamp.substr(9)))
    return std::nullopt;
  return line.substr(dash + 3);
}

// Whether a line begins an entry of its own, and so ends one before it.
bool BeginsEntry(std::string_view line) {
  return AfterTimeStamp(line) || line.starts_with("vvvvv ") || line.starts_with("^^^^^ ") ||
         line.starts_with("KEYBOARD_EVENT");
}

// Makes each run of white space one space and drops it at both ends, so an utterance logged over
// several lines compares as one: "a\n  b " becomes "a b".
std::string Blanked(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// An utterance's entry whole: 'TEXT' then the voice it was said in, a
// Python dictionary ("{'established': False}", with others inside it in
// newer versions) or a list of them; TEXT, or nothing while the entry goes
// on.
std::optional<std::string> Utterance(const std::string& entry) {
  const std::size_t end = entry.find_last_not_of(" \t\r\n");
  if (entry.empty() || entry[0] != '\'' || end == std::string::npos ||
      (entry[end] != '}' && entry[end] != ']'))
    return std::nullopt;
  int depth = 0;
  std::size_t open = end + 1;
  // Goes back from the last bracket to the one that opens it, so nested dictionaries count as one
  // voice and brackets in the spoken text before it are not reached. For "'Hi' {'a': {}}" the
  // depth goes 1, 2, 1, 0, open is 5, the closing quote is at 3, and the text is "Hi".
  for (std::size_t i = end + 1; i-- > 0;) {
    if (entry[i] == '}' || entry[i] == ']') ++depth;
    if ((entry[i] == '{' || entry[i] == '[') && --depth == 0) {
      open = i;
      break;
    }
  }
  // open still lies past the end when no bracket matched, which means that more lines are to come.
  if (open > end || open == 0) return std::nullopt;
  const std::size_t quote = entry.find_last_not_of(' ', open - 1);
  // A quote at 0 is the opening one, so the text has not been closed yet.
  if (quote == std::string::npos || quote == 0 || entry[quote] != '\'') return std::nullopt;
  return Blanked(std::string_view(entry).substr(1, quote - 1));
}

}  // namespace

// Bytes may stop in the middle of a line: the unfinished tail stays in partial_ and is completed
// by a later call.
std::vector<OrcaEvent> OrcaLogReader::feed(std::string_view bytes) {
  std::vector<OrcaEvent> events;
  partial_.append(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1)
    line(partial_.substr(start, end - start), events);
  partial_.erase(0, start);
  return events;
}

// speech_ holds an utterance whose voice has not closed yet. While it is set, lines are added to
// it until it is whole or another entry begins.
void OrcaLogReader::line(const std::string& text, std::vector<OrcaEvent>& events) {
  if (speech_) {
    if (!BeginsEntry(text)) {
      *speech_ += '\n' + text;
      if (Utterance(*speech_)) finishSpeech(events);
      return;
    }
    // No return here: the line that cut the utterance short is an entry itself and is still read
    // below.
    finishSpeech(events);
  }
  if (text.starts_with(kKeyPressed)) {
    const std::string_view rest = std::string_view(text).substr(kKeyPressed.size());
    events.push_back({OrcaEvent::Kind::Key, std::string(rest.substr(0, rest.find('\'')))});
    return;
  }
  const auto entry = AfterTimeStamp(text);
  if (entry && entry->starts_with(kSpeech)) {
    speech_ = std::string(entry->substr(kSpeech.size()));
    if (Utterance(*speech_)) finishSpeech(events);
  }
}

// Needs speech_ to be set, and clears it so that the next line is not added to an utterance
// already reported.
void OrcaLogReader::finishSpeech(std::vector<OrcaEvent>& events) {
  std::optional<std::string> said = Utterance(*speech_);
  if (!said) {
    // An entry cut short by the next: what stands between its quotes.
    const std::size_t from = speech_->find('\''), to = speech_->rfind('\'');
    said = Blanked(to > from && from != std::string::npos
                       ? std::string_view(*speech_).substr(from + 1, to - from - 1)
                       : std::string_view(*speech_));
  }
  events.push_back({OrcaEvent::Kind::Speech, *said});
  speech_.reset();
}

// Opens the log anew each time and reads on from read_, so each call takes in just what was added
// since. Before the log exists it returns the events so far. The reference is to the growing list:
// keep indices across calls, not pointers to its elements.
const std::vector<OrcaEvent>& OrcaLog::events() {
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return events_;
  char buffer[65536];
  ssize_t n;
  while ((n = ::pread(fd, buffer, sizeof buffer, off_t(read_))) > 0) {
    read_ += std::size_t(n);
    for (OrcaEvent& e : reader_.feed(std::string_view(buffer, std::size_t(n))))
      events_.push_back(std::move(e));
  }
  ::close(fd);
  return events_;
}

std::optional<std::size_t> OrcaLog::waitFor(std::size_t from,
                                            const std::function<bool(const OrcaEvent&)>& match,
                                            std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  // next is kept between polls, so no event is tried twice. The log is looked at before the time
  // is, so even a zero timeout checks once. Passing the returned index plus one as `from` goes on
  // after the match.
  for (std::size_t next = from;; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    const std::vector<OrcaEvent>& all = events();
    for (; next < all.size(); ++next)
      if (match(all[next])) return next;
    if (std::chrono::steady_clock::now() > giveUp) return std::nullopt;
  }
}

}  // namespace harness
