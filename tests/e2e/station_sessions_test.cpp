// SPDX-License-Identifier: GPL-3.0-or-later
// The requests station programs really sent (sessions/ and sessions/round2/,
// one relay log a program), replayed connection by connection against ft757
// --rigctld in a real terminal, COM2 on a pty, without a declared mode and
// with one. Each answer is checked by the protocol's rules, worked out here
// from the request alone: one answer for each command of a line, in order; a
// read's value lines end with a line end, a set's answer and every extended
// answer with "RPRT n"; a quit is answered, then the connection closed;
// nothing more comes than is owed. Each accepted set reaches the radio as its
// block, and `f` reads the last one back; with a mode declared, `m` reads it
// and a set of that mode is answered with nothing sent. And what Hamlib's
// dummy rig answered about its mode, in the sessions recorded against it, the
// program answers byte for byte when that mode is declared.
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

#include "e2e/rigctld_client.h"
#include "support/rigctld_fixture.h"
#include "support/set_frequency_block.h"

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
// name; its words (F, I, T, V, p and \\set_freq take one, M and S two).
struct Command {
  std::string name;
  std::vector<std::string> args;
  bool extended = false;
};

std::optional<std::vector<Command>> Commands(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  const std::map<char, int> words = {{'F', 1}, {'I', 1}, {'T', 1}, {'V', 1}, {'p', 1},
                                     {'M', 2}, {'S', 2}, {'f', 0}, {'m', 0}, {'v', 0},
                                     {'s', 0}, {'t', 0}, {'j', 0}, {'_', 0}, {'q', 0}};
  const std::map<std::string, int> longWords = {{"\\set_freq", 1}};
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
    int count = 0;
    if (at < line.size() && line[at] == '\\') {
      ++at;
      c.name = "\\";
      c.name += word();
      count = longWords.count(c.name) ? longWords.at(c.name) : 0;
    } else if (at < line.size() && words.count(line[at])) {
      c.name = std::string(1, line[at++]);
      count = words.at(c.name[0]);
    } else {
      return std::nullopt;
    }
    for (; count > 0 && (blanks(), at < line.size()); --count) c.args.push_back(word());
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

// The mode a run declares: its option, and the mode's name and passband as
// `m` then reads them; none when the option is empty.
struct Declared {
  std::string option;  // "--mode USB"
  std::string name;    // "USB"
  std::string passband;
};

bool Number(const std::string& text) {
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0';
}

std::optional<Owed> OwedFor(const Command& c, long hz, const Declared& mode) {
  const std::string notAvailable = "RPRT -11\n";
  if (c.extended) {
    // Unknown, or not available: the name and the words it took, then the code.
    if (c.name == "\\stream_caps") return Owed{"stream_caps:\n" + notAvailable};
    if (c.name == "p" && c.args.empty()) return Owed{"get_parm:\n" + notAvailable};
    return std::nullopt;
  }
  if (c.name == "f" || c.name == "\\get_freq") return Owed{std::to_string(hz) + "\n"};
  if (c.name == "F" || c.name == "\\set_freq") {
    const std::optional<long> to = c.args.empty() ? std::nullopt : Accepted(c.args[0]);
    return to ? Owed{"RPRT 0\n", to} : Owed{"RPRT -1\n"};
  }
  if (!mode.option.empty() && c.name == "m") return Owed{mode.name + "\n" + mode.passband + "\n"};
  if (!mode.option.empty() && c.name == "M" && !c.args.empty() && c.args[0] == mode.name)
    return Owed{c.args.size() == 2 && Number(c.args[1]) ? "RPRT 0\n" : "RPRT -1\n"};
  // The mode (but the one declared), the VFO, split, PTT and the clarifier:
  // neither read nor set on this radio.
  if (c.name.size() == 1 && std::string("mvstjMVSTI_").find(c.name) != std::string::npos)
    return Owed{notAvailable};
  if (c.name == "q") return Owed{"RPRT 0\n", std::nullopt, true};
  if (c.name == "\\get_powerstat") return Owed{"1\n"};
  if (c.name == "\\chk_vfo") return Owed{"0\n"};
  if (c.name == "\\get_lock_mode") return Owed{"0\nRPRT 0\n"};
  if (c.name == "\\dump_state") return Owed{""};
  return std::nullopt;
}

// A recorded session (its file under sessions/, without ".relay.log"),
// replayed with a mode declared or not.
struct Run {
  std::string session;
  Declared mode;
};
void PrintTo(const Run& r, std::ostream* os) {
  *os << r.session << (r.mode.option.empty() ? "" : " " + r.mode.option);
}

class StationSessions : public testing_support::RigctldFixture,
                        public ::testing::WithParamInterface<Run> {
 protected:
  StationSessions() : RigctldFixture("station-sessions", GetParam().mode.option) {}
};

TEST_P(StationSessions, EveryRequestIsAnsweredByTheProtocolsRules) {
  const std::filesystem::path file = kSessions / (GetParam().session + ".relay.log");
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
      const std::optional<Owed> owed = OwedFor(c, hz, GetParam().mode);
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

// Every recorded session there is, each without a declared mode and with
// USB declared.
std::vector<Run> Runs() {
  std::vector<std::string> names;
  const std::string suffix = ".relay.log";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSessions)) {
    const std::string name = entry.path().lexically_relative(kSessions).string();
    if (name.ends_with(suffix)) names.push_back(name.substr(0, name.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  std::vector<Run> runs;
  for (const std::string& name : names) {
    runs.push_back({name, {}});
    runs.push_back({name, {"--mode USB", "USB", "2400"}});
  }
  return runs;
}

std::string TestName(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, StationSessions, ::testing::ValuesIn(Runs()), [](const auto& info) {
      const Run& run = info.param;
      return TestName(run.session + (run.mode.option.empty() ? "" : "_declaring_" + run.mode.name));
    });

// What Hamlib's dummy rig answered about its mode in the sessions recorded
// against it, as it wrote it: the requests of one mode (the one it read
// back, or the one set) and their answers.
struct DummyAnswers {
  std::string mode;  // as --mode takes it: "USB,2400" (read back), "CW" (set)
  std::vector<std::pair<std::string, std::string>> exchanges;  // request, answer
};
void PrintTo(const DummyAnswers& d, std::ostream* os) {
  *os << d.mode;
}

// A relay log's requests and what came back for each on its connection, up
// to the next request there.
std::vector<std::pair<std::string, std::string>> Exchanges(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, std::string>> exchanges;
  std::map<std::string, std::size_t> last;  // a connection's latest request
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string time, connection, way, rest;
    if (!(words >> time >> connection >> way) || (way != "C>S" && way != "S>C")) continue;
    std::getline(words >> std::ws, rest);
    const std::optional<std::string> bytes = Unquote(rest);
    if (!bytes) continue;  // "closed"
    if (way == "C>S") {
      last[connection] = exchanges.size();
      exchanges.push_back({*bytes, ""});
    } else if (last.count(connection)) {
      exchanges[last[connection]].second += *bytes;
    }
  }
  return exchanges;
}

std::vector<DummyAnswers> TheDummysModeAnswers() {
  std::map<std::string, DummyAnswers> byMode;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSessions)) {
    if (!entry.path().filename().string().ends_with("-vs-rigctld-dummy.relay.log")) continue;
    for (const auto& [request, answer] : Exchanges(entry.path())) {
      std::string mode;
      if (request == "m\n") {
        // The mode and the passband, a line each.
        const std::size_t end = answer.find('\n');
        if (end == std::string::npos) continue;
        mode = answer.substr(0, end) + "," + answer.substr(end + 1, answer.size() - end - 2);
      } else if (request.starts_with("M ")) {
        mode = request.substr(2, request.find(' ', 2) - 2);
      } else {
        continue;
      }
      byMode[mode].mode = mode;
      byMode[mode].exchanges.push_back({request, answer});
    }
  }
  std::vector<DummyAnswers> answers;
  for (auto& [mode, each] : byMode) answers.push_back(std::move(each));
  return answers;
}

class DummysModeAnswers : public testing_support::RigctldFixture,
                          public ::testing::WithParamInterface<DummyAnswers> {
 protected:
  DummysModeAnswers() : RigctldFixture("station-dummy-modes", "--mode " + GetParam().mode) {}
};

TEST_P(DummysModeAnswers, AreTheProgramsWithThatModeDeclared) {
  Client client(port_);
  ASSERT_TRUE(client.connected());
  ASSERT_FALSE(GetParam().exchanges.empty());
  for (const auto& [request, answer] : GetParam().exchanges)
    ASSERT_EQ(client.ask(request, answer.size()), answer) << request;
  EXPECT_EQ(client.stray(std::chrono::milliseconds(150)), "");
  EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(100)).empty()) << "a mode was sent";
}

INSTANTIATE_TEST_SUITE_P(Recorded, DummysModeAnswers, ::testing::ValuesIn(TheDummysModeAnswers()),
                         [](const auto& info) { return TestName(info.param.mode); });

}  // namespace
