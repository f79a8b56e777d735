// SPDX-License-Identifier: GPL-3.0-or-later
// Any request line (as the server cuts it: at most 1 KiB, without its line
// end) to its answers, one for each command of the line: every command is
// answered, and nothing but commands; what goes back, when not empty, ends
// with a line end; a line holds no more commands than characters that are
// not blanks; a set reaches the station only as a multiple of 10 Hz from
// 500,000 to 29,999,990 Hz, the nearest to a number written in the line
// (half-way rounds up), and at most once for each command; the answers are
// no longer than the line itself plus 1 KiB for each command in it (the
// longest fixed answer, the extended capabilities block, is well under 1 KiB;
// what a command echoes comes from the line). A declared mode changes what
// the mode's commands answer, never what reaches the station.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cat/radio_range.h"
#include "fuzz/fuzz_check.h"
#include "rigctl/rigctl_protocol.h"
#include "rigctl/rigctl_server.h"
#include "support/recording_station.h"

namespace {

using fuzzing::Require;

constexpr std::size_t kAnswerBeyondLine = 1024;  // for each command

std::size_t NotBlank(std::string_view line) {
  std::size_t n = 0;
  for (const char c : line) n += c != ' ' && c != '\t';
  return n;
}

// The numbers written in the line: every tail of a word that reads whole as
// a finite number (the word may carry letters, prefixes and other commands
// before it), read here in long double and in double, apart from the
// protocol's own reading.
std::vector<long double> WrittenNumbers(std::string_view line) {
  std::vector<long double> numbers;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = line.find_first_of(" \t", at);
    const std::string word(line.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? line.size() : end + 1;
    for (std::size_t skip = 0; skip < word.size(); ++skip) {
      const char* start = word.c_str() + skip;
      char* stop = nullptr;
      const long double x = std::strtold(start, &stop);
      if (stop == start || *stop != '\0' || !std::isfinite(x)) continue;
      numbers.push_back(x);
      numbers.push_back(std::strtod(start, nullptr));
    }
  }
  return numbers;
}

// Whether one of them lies within 5 Hz of `hz` (half-way rounds up).
bool WrittenNear(const std::vector<long double>& numbers, long hz) {
  const long double low = hz - 5.0L, high = hz + 5.0L;
  return std::any_of(numbers.begin(), numbers.end(),
                     [&](long double x) { return x >= low && x < high; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > rigctl::Server::kMaxLine) return 0;

  testing_support::RecordingStation station(std::nullopt);
  const rigctl::Answer answer = rigctl::respond(line, station);

  const std::size_t commands = std::size_t(answer.commands);
  Require(answer.text.empty() || answer.text.back() == '\n', "an answer ends with a line end");
  Require(commands <= NotBlank(line), "no more commands than characters");
  Require(std::size_t(std::count(answer.text.begin(), answer.text.end(), '\n')) >= commands,
          "every command is answered");
  Require(commands > 0 || answer.text.empty(), "answers come only from commands");
  Require(answer.text.size() <= line.size() + commands * kAnswerBeyondLine,
          "the answers are bounded");
  Require(station.sets.size() <= commands, "a command sets at most once");
  const std::vector<long double> written =
      station.sets.empty() ? std::vector<long double>{} : WrittenNumbers(line);
  for (const long hz : station.sets) {
    Require(hz % cat::kStepHz == 0, "a set is a multiple of 10 Hz");
    Require(hz >= 500'000 && hz <= 29'999'990, "a set is inside the radio's range");
    Require(WrittenNear(written, hz), "a set is the asked frequency, rounded to 10 Hz");
  }

  testing_support::RecordingStation declaring(std::nullopt);
  declaring.mode = rigctl::DeclaredMode{"USB", 2400};
  const rigctl::Answer declared = rigctl::respond(line, declaring);
  Require(declared.commands == answer.commands, "a declared mode cuts the line alike");
  Require(declaring.sets == station.sets, "a declared mode sends nothing of its own");
  Require(declared.text.empty() || declared.text.back() == '\n', "an answer ends with a line end");
  Require(declared.text.size() <= line.size() + commands * kAnswerBeyondLine,
          "the answers are bounded");
  return 0;
}
