// SPDX-License-Identifier: GPL-3.0-or-later
// The requests station programs really sent (sessions/, one relay log a
// program), replayed connection by connection against ft757 --rigctld in a
// real terminal, COM2 on a pty. Each answer is checked by the protocol's
// rules, worked out here from the request alone: one answer for each command
// of a line, in order; a read's value lines end with a line end, a set's
// answer and every extended answer with "RPRT n"; a quit is answered, then
// the connection closed; nothing more comes than is owed. Each accepted set
// reaches the radio as its block, and `f` reads the last one back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rigctld_client.h"
#include "rigctld_fixture.h"
#include "set_frequency_block.h"

namespace {

using testing_support::Client;

const std::filesystem::path kSessions = std::filesystem::path(TESTS_SOURCE_DIR) / "sessions";

// One line of a relay log that matters here: a connection opened, a request
// sent on it, or its end.
struct Event {
  enum Kind { Open, Request, Close } kind;
  std::string connection;  // "#1", "c7"
  std::string bytes;       // a request's, line end included
  int logLine;
};

// A request as the relay printed it: a quoted string with backslash escapes.
std::optional<std::string> Unquote(const std::string& text) {
  if (text.size() < 2 || (text[0] != '\'' && text[0] != '"') || text.back() != text[0])
    return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const char e = text[++i];
    if (e == 'n')
      out += '\n';
    else if (e == 'r')
      out += '\r';
    else if (e == 't')
      out += '\t';
    else if (e == 'x') {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else
      out += e;  // \\ \' \"
  }
  return out;
}

// Both of the relays' forms: "17:12:27.142 #1 C>S 'fmv\n'", "17:12:26 #1
// open", "17:12:50 #1 C>S closed"; "0.449 c1 >> '\\get_powerstat\n'",
// "0.352 c1 connected", "... c1 >> <closed>". The program's side is skipped.
std::vector<Event> ReadSession(const std::filesystem::path& file) {
  std::vector<Event> events;
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::istringstream words(line);
    std::string time, connection, what;
    if (!(words >> time >> connection >> what)) continue;
    if (connection[0] != '#' && connection[0] != 'c') continue;
    if (what == "open" || what == "connected") {
      events.push_back({Event::Open, connection, "", n});
      continue;
    }
    if (what != "C>S" && what != ">>") continue;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (rest == "closed" || rest == "<closed>") {
      events.push_back({Event::Close, connection, "", n});
    } else if (std::optional<std::string> bytes = Unquote(rest)) {
      events.push_back({Event::Request, connection, *bytes, n});
    } else {
      ADD_FAILURE() << file.filename() << ":" << n << ": unreadable request " << rest;
    }
  }
  return events;
}

// A command of a request line, cut by the forms these sessions use: a "+"
// before it for the extended answer; one letter, or a backslash and a long
// name; its words (F, I, T, V take one, M and S two).
struct Command {
  std::string name;
  std::vector<std::string> args;
  bool extended = false;
};

std::optional<std::vector<Command>> Commands(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  const std::map<char, int> words = {{'F', 1}, {'I', 1}, {'T', 1}, {'V', 1}, {'M', 2}, {'S', 2},
                                     {'f', 0}, {'m', 0}, {'v', 0}, {'s', 0}, {'t', 0}, {'q', 0}};
  std::vector<Command> commands;
  std::size_t at = 0;
  const auto blanks = [&] {
    while (at < line.size() && line[at] == ' ') ++at;
  };
  const auto word = [&] {
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    return line.substr(start, at - start);
  };
  for (blanks(); at < line.size(); blanks()) {
    Command c;
    if (line[at] == '+') {
      c.extended = true;
      ++at;
    }
    if (at < line.size() && line[at] == '\\') {
      ++at;
      c.name = "\\";
      c.name += word();
    } else if (at < line.size() && words.count(line[at])) {
      c.name = std::string(1, line[at++]);
      for (int k = words.at(c.name[0]); k > 0; --k) {
        blanks();
        c.args.push_back(word());
      }
    } else {
      return std::nullopt;
    }
    commands.push_back(c);
  }
  return commands;
}

// The radio's range and step, and how a set is rounded: to the nearest
// 10 Hz, half-way up.
std::optional<long> Accepted(const std::string& hz) {
  char* end = nullptr;
  const double x = std::strtod(hz.c_str(), &end);
  if (end == hz.c_str() || *end != '\0') return std::nullopt;
  const long rounded = long(std::floor(x / 10 + 0.5)) * 10;
  if (rounded < 500000 || rounded > 29999990) return std::nullopt;
  return rounded;
}

// What the program owes for one command, given the frequency it last set.
// An empty answer stands for the capabilities block, read to its "done".
struct Owed {
  std::string answer;
  std::optional<long> sets = std::nullopt;  // a set the radio takes
  bool quits = false;
};

std::optional<Owed> OwedFor(const Command& c, long hz) {
  const std::string notAvailable = "RPRT -11\n";
  if (c.extended) {
    if (c.name != "\\stream_caps") return std::nullopt;
    return Owed{"stream_caps:\n" + notAvailable};  // unknown: the name, then the code
  }
  if (c.name == "f") return Owed{std::to_string(hz) + "\n"};
  if (c.name == "F") {
    const std::optional<long> to = Accepted(c.args[0]);
    return to ? Owed{"RPRT 0\n", to} : Owed{"RPRT -1\n"};
  }
  // The mode, the VFO, split and PTT: neither read nor set on this radio.
  if (c.name.size() == 1 && std::string("mvstMVSTI").find(c.name) != std::string::npos)
    return Owed{notAvailable};
  if (c.name == "q") return Owed{"RPRT 0\n", std::nullopt, true};
  if (c.name == "\\get_powerstat") return Owed{"1\n"};
  if (c.name == "\\chk_vfo") return Owed{"0\n"};
  if (c.name == "\\get_lock_mode") return Owed{"0\nRPRT 0\n"};
  if (c.name == "\\dump_state") return Owed{""};
  return std::nullopt;
}

class StationSessions : public testing_support::RigctldFixture,
                        public ::testing::WithParamInterface<std::string> {
 protected:
  StationSessions() : RigctldFixture("station-sessions") {}
};

TEST_P(StationSessions, EveryRequestIsAnsweredByTheProtocolsRules) {
  const std::filesystem::path file = kSessions / (GetParam() + ".relay.log");
  const std::vector<Event> events = ReadSession(file);
  ASSERT_FALSE(events.empty()) << file;

  std::map<std::string, std::unique_ptr<Client>> clients;
  long hz = 14250000;  // the program's own at start
  int requests = 0, commands = 0;
  // Whatever a client gets beyond what it is owed shows before it goes.
  const auto leave = [&](const std::string& connection, int logLine) {
    auto it = clients.find(connection);
    if (it == clients.end()) return;
    EXPECT_EQ(it->second->stray(std::chrono::milliseconds(150)), "")
        << "after line " << logLine << ", on " << connection;
    clients.erase(it);
  };
  for (const Event& e : events) {
    const std::string where = file.filename().string() + ":" + std::to_string(e.logLine);
    if (e.kind == Event::Close) {
      leave(e.connection, e.logLine);
      continue;
    }
    std::unique_ptr<Client>& client = clients[e.connection];
    if (e.kind == Event::Open || !client) {
      client = std::make_unique<Client>(port_);
      ASSERT_TRUE(client->connected()) << where;
      if (e.kind == Event::Open) continue;
    }
    const std::optional<std::vector<Command>> line = Commands(e.bytes);
    ASSERT_TRUE(line) << where << ": a request of a form this test does not know";
    ASSERT_TRUE(client->send(e.bytes)) << where;
    ++requests;
    for (const Command& c : *line) {
      ++commands;
      const std::optional<Owed> owed = OwedFor(c, hz);
      ASSERT_TRUE(owed) << where << ": " << c.name << " is not a command this test knows";
      if (owed->answer.empty()) {
        const std::string dump = client->receiveUntil("\ndone\n");
        ASSERT_TRUE(dump.starts_with("1\n") && dump.ends_with("\ndone\n")) << where << ": " << dump;
        continue;
      }
      ASSERT_EQ(client->receive(owed->answer.size()), owed->answer)
          << where << ": the answer to " << c.name << " of " << e.bytes;
      if (owed->sets) {
        hz = *owed->sets;
        ASSERT_EQ(line_.read(6), testing_support::SetBlock(hz)) << where;
      }
      if (owed->quits) {
        EXPECT_TRUE(client->closedByServer()) << where << ": still open after its quit";
        clients.erase(e.connection);
        break;
      }
    }
  }
  for (auto it = clients.begin(); it != clients.end(); it = clients.begin())
    leave(it->first, int(events.size()));
  EXPECT_GT(requests, 0);
  EXPECT_GE(commands, requests);
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(100)).empty()) << "a block nobody set";
}

// Every recorded session there is.
std::vector<std::string> Sessions() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSessions)) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = ".relay.log";
    if (name.ends_with(suffix)) names.push_back(name.substr(0, name.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Recorded, StationSessions, ::testing::ValuesIn(Sessions()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
