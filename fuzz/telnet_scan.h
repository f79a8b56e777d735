// SPDX-License-Identifier: GPL-3.0-or-later
// A telnet reader of the fuzz targets' own, kept apart from the program's:
// it follows one direction of a connection and tells data from commands, a
// far end's DO COM-PORT-OPTION and its answers to line settings. Where a
// stream breaks the protocol it reads generously (an IAC inside a
// sub-negotiation ends it, as an SE would), so that a rule built on it never
// blames the program for being stricter. The byte after that IAC is read as
// a command; but after an ENVIRON or NEW-ENVIRON sub-negotiation the
// program's telnet layer may drop it and read the next byte as the command
// instead (where its parser of those refuses the contents), so there both
// readings are followed on, and whatever either sees counts as seen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

class TelnetScan {
 public:
  static constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                                kSb = 250, kSe = 240, kComPort = 44, kEnviron = 36,
                                kNewEnviron = 39;

  void read(std::string_view bytes) {
    for (const char c : bytes) step(static_cast<std::uint8_t>(c));
  }

  // Data bytes, IAC IAC as one 255 (as the first reading has them).
  const std::string& data() const { return data_; }
  bool comPortDo() const {
    return std::any_of(readings_.begin(), readings_.end(),
                       [](const Reading& r) { return r.comPortDo; });
  }
  // Whether an answer to line setting `code` (1 to 4) came.
  bool answered(int code) const {
    return std::any_of(readings_.begin(), readings_.end(),
                       [&](const Reading& r) { return (r.answers >> code) & 1u; });
  }
  bool lineAgreed() const {
    return std::any_of(readings_.begin(), readings_.end(), [](const Reading& r) {
      return r.comPortDo && (r.answers & 0x1Eu) == 0x1Eu;  // answers 1 to 4
    });
  }

 private:
  enum class State { Data, Iac, Option, SubOption, Sub, SubIac };

  // One way of reading the stream so far.
  struct Reading {
    State state = State::Data;
    std::uint8_t verb = 0;
    std::string sub;
    bool comPortDo = false;
    std::uint32_t answers = 0;
    bool operator==(const Reading&) const = default;
  };

  void step(std::uint8_t b) {
    std::vector<Reading> forks;
    for (std::size_t i = 0; i < readings_.size(); ++i) step(readings_[i], b, i == 0, forks);
    for (Reading& f : forks) readings_.push_back(std::move(f));
    // Readings that have come to the same place are one from here on.
    for (std::size_t i = 1; i < readings_.size();) {
      if (std::find(readings_.begin(), readings_.begin() + long(i), readings_[i]) !=
          readings_.begin() + long(i)) {
        readings_.erase(readings_.begin() + long(i));
      } else {
        ++i;
      }
    }
  }

  // `first`: the reading whose data is kept. A second reading that this one
  // splits into goes to `forks`.
  void step(Reading& r, std::uint8_t b, bool first, std::vector<Reading>& forks) {
    switch (r.state) {
      case State::Data:
        if (b == kIac) {
          r.state = State::Iac;
        } else if (first) {
          data_ += char(b);
        }
        return;
      case State::Iac:
        if (b == kIac) {
          if (first) data_ += char(b);
          r.state = State::Data;
        } else if (b >= kWill && b <= kDont) {
          r.verb = b;
          r.state = State::Option;
        } else if (b == kSb) {
          r.sub.clear();
          r.state = State::SubOption;
        } else {
          r.state = State::Data;  // a two-byte command
        }
        return;
      case State::Option:
        if (r.verb == kDo && b == kComPort) r.comPortDo = true;
        r.state = State::Data;
        return;
      case State::SubOption:
        // An option code, never doubled, whatever its value.
        r.sub += char(b);
        r.state = State::Sub;
        return;
      case State::Sub:
        if (b == kIac) {
          r.state = State::SubIac;
        } else {
          r.sub += char(b);
        }
        return;
      case State::SubIac: {
        if (b == kIac) {
          r.sub += char(b);
          r.state = State::Sub;
          return;
        }
        const auto option = r.sub.empty() ? 0 : std::uint8_t(r.sub[0]);
        endSub(r);
        if (b == kSe) {
          r.state = State::Data;
          return;
        }
        r.state = State::Iac;
        if (option == kEnviron || option == kNewEnviron) forks.push_back(r);  // the byte dropped
        step(r, b, first, forks);
        return;
      }
    }
  }

  static void endSub(Reading& r) {
    if (r.sub.size() >= 2 && std::uint8_t(r.sub[0]) == kComPort) {
      const int code = std::uint8_t(r.sub[1]) - 100;
      if (code > 0 && code < 32) r.answers |= 1u << code;
    }
    r.sub.clear();
  }

  std::vector<Reading> readings_{1};
  std::string data_;
};

}  // namespace fuzzing
