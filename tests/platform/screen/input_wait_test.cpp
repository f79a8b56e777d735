// SPDX-License-Identifier: GPL-3.0-or-later
// The one wait with an input source joined: the terminal's input and the
// source's are both served, in the order they are ready, what a source
// changes shows at once, and a source's idle work waits for the user.
#include "platform/screen/input_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/screen/console.h"
#include "support/scripted_terminal.h"

namespace {

using platform::InputEvent;
using platform::Key;
using platform::KeyEvent;
using testing_support::ScriptedTerminal;

// A source on a pipe, served when a byte waits in it.
class PipeSource : public platform::InputSource {
 public:
  PipeSource() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2");
  }
  ~PipeSource() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  void send() { ASSERT_EQ(::write(fds_[1], "x", 1), 1); }
  int fd() const override { return fds_[0]; }
  short events() const override { return POLLIN; }
  void serve(short) override {
    char b;
    while (::read(fds_[0], &b, 1) > 0) ++served;
    if (onServe) onServe();
  }
  int served = 0;
  std::function<void()> onServe;

 private:
  int fds_[2] = {-1, -1};
};

// Pieces of work, as many as are left; each may make something happen.
class Work : public platform::IdleWork {
 public:
  bool due() const override { return left > 0; }
  void run() override {
    --left;
    ++done;
    if (onRun) onRun();
  }
  int left = 0, done = 0;
  std::function<void()> onRun;
};

class InputWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.sources().addSource(source);
    console.sources().addWork(work);
  }
  void TearDown() override {
    console.sources().removeWork(work);
    console.sources().removeSource(source);
  }
  ScriptedTerminal term;
  platform::Console console{term};
  PipeSource source;
  Work work;
};

TEST_F(InputWaitTest, KeysWaitingComeFirstAndTheSourceIsServedOnceTheyAreTaken) {
  term.key("a");
  term.key("\r");
  source.send();
  EXPECT_EQ(console.waitEvent(-1), InputEvent(KeyEvent::character("a")));
  EXPECT_EQ(console.waitEvent(-1), InputEvent(KeyEvent::named(Key::Enter)));
  EXPECT_EQ(source.served, 0);
  EXPECT_EQ(console.waitEvent(20), std::nullopt);
  EXPECT_EQ(source.served, 1);
}

TEST_F(InputWaitTest, WhatASourceChangesIsPresentedAtOnce) {
  source.onServe = [this] { console.cells().at(3, 4).ch = U'#'; };
  source.send();
  const int presents = term.presents;
  EXPECT_EQ(console.waitEvent(20), std::nullopt);
  EXPECT_GT(term.presents, presents + 1);  // the frame before the wait, and the source's
  EXPECT_EQ(term.shown().at(3, 4).ch, U'#');
}

// A key that comes while the wait is on (here from the source itself) ends
// the wait: the terminal is polled with the sources.
TEST_F(InputWaitTest, AKeyThatComesDuringTheWaitEndsIt) {
  source.onServe = [this] { term.key("q"); };
  source.send();
  EXPECT_EQ(console.waitEvent(-1), InputEvent(KeyEvent::character("q")));
  EXPECT_EQ(source.served, 1);
  EXPECT_TRUE(term.scriptEmpty());
}

// Work waits while the terminal holds input, a key that comes while a piece
// is done goes before the next, and what a piece changes is presented at
// once, a look included.
TEST_F(InputWaitTest, IdleWorkWaitsForEveryKeyTheTerminalHolds) {
  work.left = 3;
  term.key("a");
  term.key("b");
  EXPECT_EQ(console.waitEvent(-1), InputEvent(KeyEvent::character("a")));
  EXPECT_EQ(console.waitEvent(0), InputEvent(KeyEvent::character("b")));
  EXPECT_EQ(work.done, 0);

  work.onRun = [this] {
    if (work.done == 1) term.key("c");
  };
  EXPECT_EQ(console.waitEvent(-1), InputEvent(KeyEvent::character("c")));
  EXPECT_EQ(work.done, 1);

  work.onRun = [this] { console.cells().at(3, 4).ch = U'#'; };
  EXPECT_EQ(console.waitEvent(0), std::nullopt);
  EXPECT_EQ(work.done, 2);
  EXPECT_EQ(term.shown().at(3, 4).ch, U'#');
  EXPECT_EQ(console.waitEvent(20), std::nullopt);
  EXPECT_EQ(work.done, 3);
}

// The scripted terminal's descriptor is readable exactly while input waits,
// as a terminal's is.
TEST_F(InputWaitTest, TheScriptedTerminalsDescriptorIsReadableWhileInputWaits) {
  auto readable = [this] {
    pollfd p{term.inputFd(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
  };
  EXPECT_FALSE(readable());
  term.key("a");
  term.click(1, 1);
  EXPECT_TRUE(readable());
  console.waitEvent(0);
  console.waitEvent(0);
  EXPECT_TRUE(readable());  // the release is still there
  console.waitEvent(0);
  EXPECT_FALSE(readable());
}

}  // namespace
