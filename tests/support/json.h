// SPDX-License-Identifier: GPL-3.0-or-later
// Logs of one JSON object a line (the stand-in radio's --json), read whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

using Json = nlohmann::json;

// Every complete line of the file, parsed; a last line still being written
// (no line end yet) is left for a later read. A line that is not JSON throws.
inline std::vector<Json> readJsonLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  std::vector<Json> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(Json::parse(text.substr(at, end - at)));
  }
  return lines;
}

// The objects of one kind: those whose "event" is `event`.
inline std::vector<Json> readJsonEvents(const std::filesystem::path& path,
                                        const std::string& event) {
  std::vector<Json> found;
  for (Json& line : readJsonLines(path)) {
    if (line.value("event", "") == event) found.push_back(std::move(line));
  }
  return found;
}

}  // namespace testing_support
