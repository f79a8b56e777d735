// SPDX-License-Identifier: GPL-3.0-or-later
// Input other than the terminal's (a network listener, a client's socket)
// that joins the program's one wait: every wait of the program, the window
// layer's, the input boxes', the text screen's key poll and number prompt,
// serves a source as soon as its descriptor is ready, whatever screen is in
// front, and does its idle work when the user has nothing waiting. The
// platform knows nothing of what a source does.
#pragma once

namespace platform {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The descriptor to poll, and the poll(2) events of interest (POLLIN,
  // POLLOUT while output is queued).
  virtual int fd() const = 0;
  virtual short events() const = 0;
  // Called with the events poll(2) reported. It must not block.
  virtual void serve(short revents) = 0;
};

// Work that a source leaves for when the user has nothing waiting (a block
// for the radio that a client asked for): a wait does it only while the
// terminal holds no input, so that a key or a click always goes first. It
// may take as long as the work takes, and must not wait for input itself.
class IdleWork {
 public:
  virtual ~IdleWork() = default;
  virtual bool due() const = 0;
  virtual void run() = 0;
};

// Where sources and their work join the wait (the console).
class InputSources {
 public:
  virtual ~InputSources() = default;
  virtual void addSource(InputSource& source) = 0;
  virtual void removeSource(InputSource& source) = 0;
  virtual void addWork(IdleWork& work) = 0;
  virtual void removeWork(IdleWork& work) = 0;
};

}  // namespace platform
