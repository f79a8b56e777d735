// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes handed to a reader through a FIFO or a pipe in pieces, the way a
// program that writes as it goes hands them over. Each piece is written only
// once the reader has taken the one before, and after a short pause, so
// that every read the reader makes gets one piece and had to wait for it.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

using Pieces = std::vector<std::string>;

// Every byte a piece of its own.
inline Pieces ByteByByte(const std::string& bytes) {
  Pieces pieces;
  for (char c : bytes) pieces.emplace_back(1, c);
  return pieces;
}

// Cut after every `byte`: each piece ends with one, but perhaps the last.
inline Pieces CutAfterEach(const std::string& bytes, char byte) {
  Pieces pieces(1);
  for (char c : bytes) {
    pieces.back() += c;
    if (c == byte) pieces.emplace_back();
  }
  if (pieces.back().empty()) pieces.pop_back();
  return pieces;
}

// These pieces, and then those.
inline Pieces Then(Pieces first, const Pieces& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

class PieceWriter {
 public:
  enum class Kind { Fifo, Pipe };
  // After the last piece: the writing end closed at once, or held open as a
  // writer that has more to say would hold it (until the writer is
  // destroyed, or for a few seconds at most).
  enum class End { Close, HoldOpen };

  // A FIFO made in `dir`, or a pipe named as the shell's process
  // substitution names one (/proc/self/fd/N); the pieces go in on a thread
  // of their own.
  PieceWriter(Kind kind, const std::filesystem::path& dir, Pieces pieces, End end = End::Close)
      : end_(end) {
    if (kind == Kind::Fifo) {
      name_ = (dir / "PIPE").string();
      if (::mkfifo(name_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + name_);
      // Held open for reading, never read: the writer's open need not wait,
      // and whoever opens the name later reads what is written.
      holder_ = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      writer_ = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
      holder_ = ends[0];
      writer_ = ends[1];
      name_ = "/proc/self/fd/" + std::to_string(holder_);
    }
    if (holder_ < 0 || writer_ < 0) throw std::runtime_error("cannot open " + name_);
    thread_ = std::thread([this, pieces = std::move(pieces)] { run(pieces); });
  }
  ~PieceWriter() {
    released_ = true;
    join();
    ::close(holder_);
  }
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // What a reader opens.
  const std::string& name() const { return name_; }

  // Waits for the writer to finish: true when every piece was taken.
  bool allTaken() {
    join();
    return allTaken_;
  }

  // Whether the writing end has been closed by now.
  bool closed() const { return closed_; }

 private:
  // Long enough for a reader to be waiting in its read when the next piece comes.
  static constexpr auto kPause = std::chrono::microseconds(300);
  // A reader that stopped reading is given up on after this.
  static constexpr auto kPatience = std::chrono::seconds(2);

  void join() {
    if (thread_.joinable()) thread_.join();
  }

  // Bytes still in the pipe, not yet read.
  int unread() const {
    int n = 0;
    return ::ioctl(writer_, FIONREAD, &n) == 0 ? n : -1;
  }

  void run(const Pieces& pieces) {
    bool taken = true;
    for (const std::string& piece : pieces) {
      std::this_thread::sleep_for(kPause);
      if (::write(writer_, piece.data(), piece.size()) != ssize_t(piece.size())) {
        taken = false;
        break;
      }
      const auto giveUp = std::chrono::steady_clock::now() + kPatience;
      while (unread() != 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      if (unread() != 0) {
        taken = false;
        break;
      }
    }
    allTaken_ = taken;
    const auto holdUntil = std::chrono::steady_clock::now() + kPatience;
    while (end_ == End::HoldOpen && !released_ && std::chrono::steady_clock::now() < holdUntil) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(writer_);  // the reader's next read finds the end
    closed_ = true;
  }

  const End end_;
  std::string name_;
  int holder_ = -1;
  int writer_ = -1;
  std::atomic<bool> allTaken_{false}, closed_{false}, released_{false};
  std::thread thread_;
};

inline void PrintTo(PieceWriter::Kind kind, std::ostream* os) {
  *os << (kind == PieceWriter::Kind::Fifo ? "a FIFO" : "a pipe");
}

}  // namespace testing_support
