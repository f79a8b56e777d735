// SPDX-License-Identifier: GPL-3.0-or-later
// A station program that sets the frequency far faster than the line carries
// blocks, against ft757 --rigctld in a real terminal with COM2 on a pty read
// as it comes: every set is answered, in order, only the newest of those
// that came while the line was busy goes out, the user's click goes out in
// the middle of the flood, Hamlib's rigctl reads meanwhile, and what is read
// back is the last block sent.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/hamlib_rigctl.h"
#include "e2e/rigctld_client.h"
#include "support/frequency_display.h"
#include "support/rigctld_fixture.h"
#include "support/set_frequency_block.h"

namespace {

using testing_support::Client;

// The frequencies of every block on the line, read by a thread of its own as
// they come, so that the program never waits on a full pty.
class Blocks {
 public:
  explicit Blocks(int line) : line_(line), reader_([this] { read(); }) {}
  ~Blocks() {
    stop_ = true;
    reader_.join();
  }
  // Waits (10 s at most) until a block after the first `from` passes `wanted`.
  bool waitFor(std::size_t from, const std::function<bool(long)>& wanted) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] {
      for (std::size_t i = from; i < hz_.size(); ++i)
        if (wanted(hz_[i])) return true;
      return false;
    });
  }
  // Those so far, once the line has been quiet for 300 ms, or for three
  // times the longest wait between two blocks yet: a slow build on a busy
  // machine paces the blocks wider apart, and the newest set still goes out.
  std::vector<long> settled() {
    for (std::size_t seen = size();;) {
      std::this_thread::sleep_for(quiet());
      if (size() == seen) break;
      seen = size();
    }
    std::lock_guard lock(m_);
    return hz_;
  }
  std::size_t size() {
    std::lock_guard lock(m_);
    return hz_.size();
  }

 private:
  void read() {
    std::vector<std::uint8_t> bytes;
    while (!stop_) {
      pollfd p{line_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      std::uint8_t buffer[4096];
      const ssize_t n = ::read(line_, buffer, sizeof buffer);
      if (n <= 0) continue;
      bytes.insert(bytes.end(), buffer, buffer + n);
      std::lock_guard lock(m_);
      const auto now = std::chrono::steady_clock::now();
      if (bytes.size() >= 6 && !hz_.empty()) longestGap_ = std::max(longestGap_, now - lastBlock_);
      for (; bytes.size() >= 6; bytes.erase(bytes.begin(), bytes.begin() + 6)) {
        hz_.push_back(testing_support::BlockHz(bytes.data()));
        lastBlock_ = now;
      }
      cv_.notify_all();
    }
  }

  std::chrono::milliseconds quiet() {
    std::lock_guard lock(m_);
    const auto gaps = std::chrono::duration_cast<std::chrono::milliseconds>(3 * longestGap_);
    return std::clamp(gaps, std::chrono::milliseconds(300), std::chrono::milliseconds(5000));
  }

  const int line_;
  std::mutex m_;
  std::chrono::steady_clock::time_point lastBlock_;
  std::chrono::steady_clock::duration longestGap_{};
  std::condition_variable cv_;
  std::vector<long> hz_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// The sets of a flood: 7.00 to 7.99 MHz in steps of 10 kHz, over and over.
long FloodHz(int i) {
  return 7'000'000 + 10'000 * (i % 100);
}

class RigctldFlood : public testing_support::RigctldFixture {
 protected:
  RigctldFlood() : RigctldFixture("rigctld-flood") {}
};

TEST_F(RigctldFlood, TwentyThousandSetsAtOnceAreAllAnsweredAndTheNewestReachesTheRadio) {
  Blocks line(line_.master());
  constexpr int kSets = 20'000;
  std::string sets, answers;
  std::set<long> asked;
  for (int i = 0; i < kSets - 1; ++i) {
    sets += "F " + std::to_string(FloodHz(i)) + "\n";
    asked.insert(FloodHz(i));
    answers += "RPRT 0\n";
  }
  sets += "F 14074000\n";
  asked.insert(14074000);
  answers += "RPRT 0\n";

  Client flood(port_);
  std::thread sender([&] { EXPECT_TRUE(flood.send(sets)); });
  // One block for each would take the line 250 s.
  const std::string got = flood.receive(answers.size());
  sender.join();
  EXPECT_EQ(got.size(), answers.size());
  EXPECT_TRUE(got == answers);

  const std::vector<long> blocks = line.settled();
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.back(), 14074000);
  EXPECT_LT(blocks.size(), 200u) << "the sets queued for the line";
  for (long hz : blocks) EXPECT_TRUE(asked.contains(hz)) << hz;
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "14.074"));
  EXPECT_EQ(flood.ask("f\n", 9), "14074000\n");
}

// While one client floods without end (and reads its answers), a click on
// "UP 10 Hz" goes out: its block is 10 Hz above one of the flood's; Hamlib's
// rigctl reads a frequency the line carried; once the flooder is gone the
// line goes quiet, and what is read back is its last block.
TEST_F(RigctldFlood, AClickAndAnotherClientsReadGoOnWhileAClientFloods) {
  Blocks line(line_.master());
  std::atomic<bool> stop{false};
  Client flood(port_);
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "F " + std::to_string(FloodHz(i)) + "\n";
  std::thread sender([&] {
    while (!stop && flood.send(lines)) {
    }
  });
  std::thread reader([&] {
    while (!stop) (void)flood.stray(std::chrono::milliseconds(10));
  });
  const auto flooded = [](long hz) {
    return hz >= 7'000'000 && hz < 8'000'000 && hz % 10'000 == 0;
  };
  ASSERT_TRUE(line.waitFor(0, flooded));

  const std::size_t before = line.size();
  tmux().click(6, 45);  // UP 10 Hz
  EXPECT_TRUE(line.waitFor(before, [](long hz) { return hz % 10'000 == 10; }))
      << "no block of the click's among " << line.size() - before;

  const std::string read = testing_support::Rigctl(port_, "f");
  const long hz = std::atol(read.c_str());
  EXPECT_TRUE(hz >= 7'000'000 && hz < 8'000'010) << read;

  stop = true;
  ::shutdown(flood.fd(), SHUT_RDWR);  // ends the sender's send
  sender.join();
  reader.join();
  const std::vector<long> blocks = line.settled();
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(testing_support::Rigctl(port_, "f"), std::to_string(blocks.back()) + "\n");
}

}  // namespace
