// SPDX-License-Identifier: GPL-3.0-or-later
// A far end of the network line in memory, with a clock of its own that only
// the line's waits move: each connection plays one scripted session (its
// replies arrive a piece a millisecond), then goes silent or closes. Connects
// past the last session are refused. Every byte the line writes is kept by
// session, with how much of the replies it had been given at that moment.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/line/net/net_connect.h"

namespace fuzzing {

using Clock = std::chrono::steady_clock;

struct FarEndSession {
  std::vector<std::string> pieces;       // the replies, in the order they arrive
  bool closesAtEnd = false;              // else it stays silent after its last piece
  std::size_t window = ~std::size_t{0};  // what it reads of the line's writes
};

struct FarEndRecord {
  Clock::time_point connectedAt;
  std::string delivered;  // the replies the line has read
  std::string written;    // what the line wrote
  // Called before a write is taken: the session's record as it stands and
  // the bytes about to be written.
  std::function<void(const FarEndRecord&, std::string_view)> onWrite;
};

class MemoryFarEnd : public platform::NetDialer {
 public:
  explicit MemoryFarEnd(std::vector<FarEndSession> sessions) : sessions_(std::move(sessions)) {}

  std::unique_ptr<platform::NetStream> connect(const std::string&, const std::string&,
                                               Clock::time_point) override {
    if (connects_ == sessions_.size())
      throw platform::Failure(platform::message::kDeviceUnavailable);
    records_.push_back(std::make_unique<FarEndRecord>());
    records_.back()->connectedAt = now_;
    records_.back()->onWrite = onWrite;
    return std::make_unique<Stream>(*this, sessions_[connects_++], *records_.back());
  }
  Clock::time_point now() override { return now_; }
  void sleepUntil(Clock::time_point when) override { now_ = std::max(now_, when); }

  const std::vector<std::unique_ptr<FarEndRecord>>& records() const { return records_; }
  std::function<void(const FarEndRecord&, std::string_view)> onWrite;

 private:
  class Stream : public platform::NetStream {
   public:
    Stream(MemoryFarEnd& far, const FarEndSession& session, FarEndRecord& record)
        : far_(far), session_(session), record_(record), start_(far.now_) {}

    Read readAvailable(std::string& into) override {
      for (; next_ < session_.pieces.size() && arrival(next_) <= far_.now_; ++next_) {
        into += session_.pieces[next_];
        record_.delivered += session_.pieces[next_];
      }
      return closed() ? Read::Ended : Read::Open;
    }
    bool waitReadable(Clock::time_point until) override {
      if (closed()) return true;
      if (next_ < session_.pieces.size()) {
        if (arrival(next_) <= far_.now_) return true;
        if (arrival(next_) <= until) {
          far_.now_ = arrival(next_);
          return true;
        }
      }
      far_.now_ = std::max(far_.now_, until);
      return false;
    }
    bool writeAll(std::string_view bytes, Clock::time_point deadline) override {
      if (closed()) return false;
      if (record_.onWrite) record_.onWrite(record_, bytes);
      if (record_.written.size() + bytes.size() > session_.window) {
        far_.now_ = std::max(far_.now_, deadline);  // no room comes in time
        return false;
      }
      record_.written += bytes;
      return true;
    }

   private:
    Clock::time_point arrival(std::size_t piece) const {
      return start_ + std::chrono::milliseconds(piece + 1);
    }
    bool closed() const { return session_.closesAtEnd && next_ == session_.pieces.size(); }

    MemoryFarEnd& far_;
    const FarEndSession& session_;
    FarEndRecord& record_;
    Clock::time_point start_;
    std::size_t next_ = 0;
  };

  std::vector<FarEndSession> sessions_;
  std::size_t connects_ = 0;
  std::vector<std::unique_ptr<FarEndRecord>> records_;
  Clock::time_point now_{};
};

}  // namespace fuzzing
