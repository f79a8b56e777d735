// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from one client of the rig daemon, cut into any reads, with a
// reader that takes its answers slowly or not at all: what the client gets
// back is the answers of its complete lines (LF or CR LF), every command of
// each answered in turn, in order, and it is dropped only when a line has
// gone past 1 KiB without an end, 64 KiB of answers lie unread, it asked to
// quit or it went away. One that asks to quit gets every answer up to and
// with that of its quit before it is closed, unless 64 KiB lay unread. As a
// ninth client it is refused before anything is read.
//
// The first four bytes choose the pieces and the reader's pace (cuts.h); the
// rest is what the client sends.
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/cuts.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_client.h"
#include "rigctl/rigctl_protocol.h"
#include "rigctl/rigctl_server.h"
#include "support/recording_station.h"

namespace {

using fuzzing::Require;

// The answers the client is owed for the bytes the server has read so far,
// worked out line by line on a station of its own.
class Owed {
 public:
  explicit Owed(std::string_view sent) : sent_(sent) {}

  void readUpTo(std::size_t given) {
    for (; scanned_ < given && !quit_; ++scanned_) {
      if (sent_[scanned_] != '\n') continue;
      std::string_view line = sent_.substr(lineStart_, scanned_ - lineStart_);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const rigctl::Answer a = line.size() > rigctl::Server::kMaxLine
                                   ? rigctl::Answer{"RPRT -1\n"}
                                   : rigctl::respond(line, station_);
      answers_ += a.text;
      quit_ = a.close;
      lineStart_ = scanned_ + 1;
    }
  }
  const std::string& answers() const { return answers_; }
  bool quit() const { return quit_; }
  // The bytes after the last line end read.
  std::size_t unended(std::size_t given) const { return quit_ ? 0 : given - lineStart_; }

 private:
  std::string_view sent_;
  testing_support::RecordingStation station_{std::nullopt};
  std::string answers_;
  std::size_t scanned_ = 0, lineStart_ = 0;
  bool quit_ = false;
};

class Sources : public platform::InputSources {
 public:
  void addSource(platform::InputSource& s) override { sources.push_back(&s); }
  void removeSource(platform::InputSource& s) override { std::erase(sources, &s); }
  void addWork(platform::IdleWork& w) override { work.push_back(&w); }
  void removeWork(platform::IdleWork& w) override { std::erase(work, &w); }
  // Does the work due, as the wait does when the user has nothing waiting;
  // whether there was any.
  bool runWork() {
    bool ran = false;
    for (platform::IdleWork* w : work) {
      if (!w->due()) continue;
      w->run();
      ran = true;
    }
    return ran;
  }
  std::vector<platform::InputSource*> sources;
  std::vector<platform::IdleWork*> work;
};

// What poll(2) would report for the client now, of what the server waits for.
short Ready(const platform::InputSource& source, const fuzzing::MemoryPeer& client) {
  short r = 0;
  if ((source.events() & POLLIN) && client.hasIncoming()) r |= POLLIN;
  if ((source.events() & POLLOUT) && client.room > 0) r |= POLLOUT;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Cuts cuts(data, size);
  const std::string_view sent = cuts.rest();

  Sources sources;
  testing_support::RecordingStation station(std::nullopt);
  rigctl::Server server(sources, nullptr, station);
  std::vector<std::shared_ptr<fuzzing::MemoryPeer>> idle;
  if (cuts.ninthClient()) {
    for (int i = 0; i < rigctl::Server::kMaxClients; ++i) {
      idle.push_back(std::make_shared<fuzzing::MemoryPeer>());
      server.adopt(std::make_unique<fuzzing::MemoryClient>(idle.back()));
    }
  }
  const auto peer = std::make_shared<fuzzing::MemoryPeer>();
  fuzzing::MemoryPeer& client = *peer;
  const std::size_t before = sources.sources.size();
  server.adopt(std::make_unique<fuzzing::MemoryClient>(peer));
  if (cuts.ninthClient()) {
    Require(sources.sources.size() == before, "a ninth client is not served");
    Require(client.closed, "a ninth client is closed at once");
    Require(client.given == 0 && client.taken.empty(), "a ninth client is not read");
    for (const auto& other : idle) Require(!other->closed, "the eight stay served");
    return 0;
  }
  Require(sources.sources.size() == before + 1, "a client is served");
  platform::InputSource& source = *sources.sources.back();

  Owed owed(sent);
  bool dropAllowed = false, overflowed = false, dropChecked = false;
  // Serves the client while poll would report it ready, and the sets that
  // wait for the line once it is not, and checks any drop against the limits
  // as they stood at that moment.
  const auto serve = [&] {
    for (;;) {
      if (const short r = client.closed ? 0 : Ready(source, client); r != 0) {
        source.serve(r);
      } else if (!sources.runWork()) {
        break;
      }
      owed.readUpTo(client.given);
      if (client.closed && !dropChecked) {
        dropChecked = true;
        overflowed = owed.answers().size() - client.taken.size() > rigctl::Server::kMaxPending;
        dropAllowed = owed.quit() || client.ended() ||
                      owed.unended(client.given) > rigctl::Server::kMaxLine || overflowed;
      }
    }
  };

  for (std::size_t at = 0; at < sent.size() && !client.closed;) {
    const std::size_t n = std::min(cuts.nextPiece(), sent.size() - at);
    client.arrive(sent.substr(at, n));
    at += n;
    client.room = cuts.nextRoom();
    serve();
  }
  // The client reads everything, then goes away.
  client.room = ~std::size_t{0};
  serve();
  const bool droppedEarly = client.closed;
  if (!client.closed) {
    client.endSent = true;
    serve();
  }

  Require(client.closed, "a client that went away is closed");
  Require(dropAllowed, "a client is dropped only under the limits");
  Require(!client.usedAfterClose, "nothing is read or sent after a close");
  const std::string& got = client.taken;
  Require(owed.answers().compare(0, got.size(), got) == 0,
          "the client gets the answers of its lines, in order");
  if (!droppedEarly) {
    Require(got == owed.answers(), "a client that stays gets every answer");
  } else if (owed.quit() && !overflowed) {
    Require(got == owed.answers(), "a client that quits gets every answer first");
  }
  return 0;
}
