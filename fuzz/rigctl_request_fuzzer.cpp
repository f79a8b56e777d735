// SPDX-License-Identifier: GPL-3.0-or-later
// Any request line (as the server cuts it: at most 1 KiB, without its line
// end) to its answer: every answer that is not empty ends with a line end; a
// set reaches the station only as a multiple of 10 Hz from 500,000 to
// 29,999,990 Hz, the nearest to a number written in the line (half-way
// rounds up), and at most once; no answer is longer than the line itself plus 1 KiB (the longest
// fixed answer, the extended capabilities block, is well under that).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "recording_station.h"
#include "rigctl/rigctl_protocol.h"
#include "rigctl/rigctl_server.h"

namespace {

using fuzzing::Require;

constexpr std::size_t kAnswerBeyondLine = 1024;

// Whether some word of the line is a number within 5 Hz of `hz`. Read here
// in long double, apart from the protocol's own reading.
bool WrittenNear(std::string_view line, long hz) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = line.find_first_of(" \t", at);
    const std::string word(line.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? line.size() : end + 1;
    // The word may carry the command's own letter or prefix before it.
    for (std::size_t skip = 0; skip < word.size() && skip < 12; ++skip) {
      const char* start = word.c_str() + skip;
      char* stop = nullptr;
      const long double x = std::strtold(start, &stop);
      if (stop == start || *stop != '\0' || !std::isfinite(x)) continue;
      // Half-way rounds up; the word read as a double too, as a client
      // would have meant it either way.
      const long double d = std::strtod(start, nullptr);
      const long double low = hz - 5.0L, high = hz + 5.0L;
      if ((x >= low && x < high) || (d >= low && d < high)) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > rigctl::Server::kMaxLine) return 0;

  fuzzing::RecordingStation station;
  const rigctl::Answer answer = rigctl::Respond(line, station);

  Require(answer.text.empty() || answer.text.back() == '\n', "an answer ends with a line end");
  Require(answer.text.size() <= line.size() + kAnswerBeyondLine, "an answer is bounded");
  Require(station.asked.size() <= 1, "a line sets at most once");
  for (const long hz : station.asked) {
    Require(hz % rigctl::kStepHz == 0, "a set is a multiple of 10 Hz");
    Require(hz >= 500'000 && hz <= 29'999'990, "a set is inside the radio's range");
    Require(WrittenNear(line, hz), "a set is the asked frequency, rounded to 10 Hz");
  }
  return 0;
}
