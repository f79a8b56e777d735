// SPDX-License-Identifier: GPL-3.0-or-later
// A telnet reader of the fuzz targets' own, kept apart from the program's:
// it follows one direction of a connection and tells data from commands, a
// far end's DO COM-PORT-OPTION and its answers to line settings. Where a
// stream breaks the protocol it reads generously (an IAC inside a
// sub-negotiation ends it, as an SE would), so that a rule built on it never
// blames the program for being stricter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzing {

class TelnetScan {
 public:
  static constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                                kSb = 250, kSe = 240, kComPort = 44;

  void read(std::string_view bytes) {
    for (const char c : bytes) step(static_cast<std::uint8_t>(c));
  }

  // Data bytes, IAC IAC as one 255.
  const std::string& data() const { return data_; }
  bool comPortDo() const { return comPortDo_; }
  // Whether an answer to line setting `code` (1 to 4) came.
  bool answered(int code) const { return (answers_ >> code) & 1u; }
  bool lineAgreed() const {
    return comPortDo_ && answered(1) && answered(2) && answered(3) && answered(4);
  }

 private:
  enum class State { Data, Iac, Option, SubOption, Sub, SubIac };

  void step(std::uint8_t b) {
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Iac;
        } else {
          data_ += char(b);
        }
        return;
      case State::Iac:
        if (b == kIac) {
          data_ += char(b);
          state_ = State::Data;
        } else if (b >= kWill && b <= kDont) {
          verb_ = b;
          state_ = State::Option;
        } else if (b == kSb) {
          sub_.clear();
          state_ = State::SubOption;
        } else {
          state_ = State::Data;  // a two-byte command
        }
        return;
      case State::Option:
        if (verb_ == kDo && b == kComPort) comPortDo_ = true;
        state_ = State::Data;
        return;
      case State::SubOption:
        // An option code, never doubled, whatever its value.
        sub_ += char(b);
        state_ = State::Sub;
        return;
      case State::Sub:
        if (b == kIac) {
          state_ = State::SubIac;
        } else {
          sub_ += char(b);
        }
        return;
      case State::SubIac:
        if (b == kIac) {
          sub_ += char(b);
          state_ = State::Sub;
          return;
        }
        endSub();
        state_ = b == kSe ? State::Data : State::Iac;
        if (state_ == State::Iac) step(b);
        return;
    }
  }

  void endSub() {
    if (sub_.size() < 2 || std::uint8_t(sub_[0]) != kComPort) return;
    const int code = std::uint8_t(sub_[1]) - 100;
    if (code > 0 && code < 32) answers_ |= 1u << code;
  }

  State state_ = State::Data;
  std::uint8_t verb_ = 0;
  std::string data_, sub_;
  bool comPortDo_ = false;
  std::uint32_t answers_ = 0;
};

}  // namespace fuzzing
