// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in radio (ft757-radio) for a test: started on a pseudo-terminal
// linked into a directory of the test's, its JSON record of what came down
// the line read back once it is stopped.
#pragma once

#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/wait_until.h"
#include "support/json.h"

namespace testing_support {

class StandInRadio {
 public:
  explicit StandInRadio(const std::filesystem::path& dir) : StandInRadio(dir, dir / "com2") {}
  // Its record in `dir`, its line linked at `link`: one radio after another
  // on the same link, as an adapter comes back under the same name. With a
  // game port, its S-meter feeds that FIFO, as the meter's cable would.
  StandInRadio(const std::filesystem::path& dir, const std::filesystem::path& link,
               const std::filesystem::path& gamePort = {})
      : link_(link), json_(dir / "radio.json"), process_({.argv = Argv(dir, gamePort)}) {}

  // Whether its line is there to be opened (while it runs).
  bool waitForLink() {
    return harness::WaitUntil(
               [&] { return !process_.running() || std::filesystem::exists(link_); }) &&
           std::filesystem::exists(link_);
  }
  // Whether its record has `n` blocks (or more) within the time.
  bool waitForBlocks(std::size_t n) const {
    return harness::WaitUntil([&] { return records("block").size() >= n; });
  }
  // Ends it (with its summary in the record); its exit code.
  std::optional<int> stop() { return process_.kill(SIGTERM); }

  // The record's objects of one kind ("block", "exit").
  std::vector<Json> records(const std::string& event) const { return readJsonEvents(json_, event); }
  // The opcode of every block received, in order ("0A", "04", ...).
  std::vector<std::string> opcodes() const {
    std::vector<std::string> all;
    for (const Json& block : records("block"))
      all.push_back(block["opcode"].is_string() ? block["opcode"].get<std::string>() : "?");
    return all;
  }

  const std::filesystem::path& link() const { return link_; }

 private:
  std::vector<std::string> Argv(const std::filesystem::path& dir,
                                const std::filesystem::path& gamePort) const {
    std::vector<std::string> argv = {
        FT757_RADIO_BINARY,          "--link", link_.string(), "--json", json_.string(), "--log",
        (dir / "radio.log").string()};
    if (!gamePort.empty()) argv.insert(argv.end(), {"--gameport", gamePort.string()});
    return argv;
  }

  std::filesystem::path link_, json_;
  harness::Process process_;
};

}  // namespace testing_support
