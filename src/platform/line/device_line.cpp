// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line on a local device, one open-lock-set-write-drain-close
// cycle per send.
#include "platform/line/device_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/failures/failure.h"
#include "platform/line/port_holders.h"
#include "platform/line/wire/paced_send.h"
#include "platform/signals/end_signals.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLockRetry = std::chrono::milliseconds(5);
// Once the program is to end, how long a block may take to get onto a line
// that holds it up: a hundred times its wire time and more.
constexpr auto kEndingPatience = std::chrono::seconds(2);

// Closes the device on every way out of a send, which also drops the lock.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // The close whose failure the caller must hear about.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

int openDevice(const std::string& path) {
  // O_NONBLOCK so that the open never waits for a carrier line (and a FIFO
  // without a reader fails at once with ENXIO instead of hanging).
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throwErrno(errno, ErrnoContext::Device);
  return fd;
}

// A plain file is appended to, never overwritten. The descriptor stays
// non-blocking: a write that finds no room waits in a poll, which a signal
// to end the program can end (writeAll).
void setWriteMode(int fd, bool plainFile) {
  if (!plainFile) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) < 0)
    throwErrno(errno, ErrnoContext::Device);
}

void lock(int fd) {
  const auto giveUp = Clock::now() + kLockPatience;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK && err != EINTR) throwErrno(err, ErrnoContext::Device);
    if (Clock::now() >= giveUp) {
      // Who holds it is looked up only now: reading the kernel's table of
      // locks waits for a grace period of the whole machine (tens of ms).
      struct stat st {};
      if (::fstat(fd, &st) == 0) {
        if (std::optional<pid_t> holder = processHoldingFlock(st.st_dev, st.st_ino))
          throw PortInUse(processDescription(*holder));
      }
      throw Failure(message::kDeviceUnavailable);
    }
    sleepUntil(Clock::now() + kLockRetry);
  }
}

// RTS down, DTR up. A pseudo-terminal has no modem lines and refuses.
void setModemLines(int fd) {
  int rts = TIOCM_RTS;
  int dtr = TIOCM_DTR;
  for (auto [request, bits] : {std::pair{TIOCMBIC, &rts}, std::pair{TIOCMBIS, &dtr}}) {
    if (::ioctl(fd, request, bits) != 0 && errno != EINVAL && errno != ENOTTY) {
      throwErrno(errno, ErrnoContext::Device);
    }
  }
}

speed_t speedOf(int baud) {
  static constexpr struct {
    int baud;
    speed_t speed;
  } kSpeeds[] = {{75, B75},       {110, B110},     {150, B150},     {300, B300},      {600, B600},
                 {1200, B1200},   {1800, B1800},   {2400, B2400},   {4800, B4800},    {9600, B9600},
                 {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const auto& s : kSpeeds)
    if (s.baud == baud) return s.speed;
  return B115200;  // the parser admits no other speed
}

tcflag_t characterSize(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// Raw in both directions, no flow control of any kind, modem lines ignored,
// and DTR dropped when the last user closes.
void setLine(int fd, const SerialSettings& s) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) throwErrno(errno, ErrnoContext::Device);
  t.c_iflag &=
      ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= characterSize(s.dataBits) | CLOCAL | HUPCL | CREAD;
  if (s.parity != Parity::None) t.c_cflag |= PARENB;
  if (s.parity == Parity::Odd || s.parity == Parity::Mark) t.c_cflag |= PARODD;
  if (s.parity == Parity::Mark || s.parity == Parity::Space) t.c_cflag |= CMSPAR;
  if (s.stopBits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speedOf(s.baud));
  cfsetospeed(&t, speedOf(s.baud));
  if (::tcsetattr(fd, TCSANOW, &t) != 0) throwErrno(errno, ErrnoContext::Device);
}

// Waits until the device takes bytes again or a signal asks the program to
// end; once one has, until `giveUp` at most (set here the first time). False
// once that time has come.
bool waitForRoom(int fd, std::optional<Clock::time_point>& giveUp) {
  // In this order: a signal that comes after the look at the note finds the
  // poll watching for it. Once one has come, the descriptor stays readable,
  // and the time left is what ends the wait.
  int notice = end_signals::noticeFd();
  if (end_signals::noted() != 0) {
    notice = -1;
    if (!giveUp) giveUp = Clock::now() + kEndingPatience;
  }
  int timeoutMs = -1;
  if (giveUp) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*giveUp - Clock::now());
    if (left.count() <= 0) return false;
    timeoutMs = int(left.count());
  }
  pollfd fds[] = {{fd, POLLOUT, 0}, {notice, POLLIN, 0}};
  ::poll(fds, 2, timeoutMs);  // whatever it says, the caller tries the write again
  return true;
}

// A failed write, told apart by whether any byte of the send had gone before it.
[[noreturn]] void failWrite(const std::string& message, bool begun) {
  if (begun) throw PartSentFailure(message);
  throw Failure(message);
}

// Every byte, waiting for room as long as the device takes. A line that holds
// the bytes up (a reader that has stopped reading) is waited for without end
// until a signal asks the program to end: from then on the block has
// kEndingPatience to get out, and then the line has failed. `written` counts
// the bytes of the whole send that have gone, over all its pieces.
void writeAll(int fd, std::span<const std::uint8_t> bytes, std::size_t& written) {
  std::optional<Clock::time_point> giveUp;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      failWrite(messageForErrno(errno, ErrnoContext::DeviceWrite), written > 0);
    if (!waitForRoom(fd, giveUp)) failWrite(message::kDeviceIoError, written > 0);
  }
}

// Every byte has been handed to the device by now: a failure from here on
// may have cut any of them off.
void drain(int fd) {
  while (::tcdrain(fd) != 0) {
    if (errno != EINTR) throw PartSentFailure(messageForErrno(errno, ErrnoContext::DeviceWrite));
  }
}

}  // namespace

DeviceLine::DeviceLine(std::string path, const SerialSettings& settings, WirePace pace)
    : path_(std::move(path)), settings_(settings), pace_(pace), claim_(path_) {}

void DeviceLine::send(std::span<const std::uint8_t> bytes) {
  Descriptor device(openDevice(path_));
  const int fd = device.get();
  const bool tty = ::isatty(fd) == 1;
  // A terminal hung up since the open (a USB adapter pulled) is still one,
  // and fails as it would at the write.
  if (!tty && errno == EIO) throwErrno(EIO, ErrnoContext::Device);
  // Linux raises RTS on every open; some interfaces key the transmitter
  // from it, so it goes down before anything else happens.
  if (tty) setModemLines(fd);

  struct stat st {};
  if (::fstat(fd, &st) != 0) throwErrno(errno, ErrnoContext::Device);
  // A character device that is no terminal (/dev/null, /dev/zero) is no
  // serial line: every command would vanish without a word.
  if (S_ISCHR(st.st_mode) && !tty) throw Failure(message::kDeviceUnavailable);
  setWriteMode(fd, S_ISREG(st.st_mode));
  lock(fd);
  if (tty) {
    setLine(fd, settings_);
    // Leaving a hung-up (B0) line raises both lines again.
    setModemLines(fd);
  }

  // A device with no wire (pty, FIFO, file) would take no time at all; the
  // radio's pace holds everywhere, and a drain that returns early on a
  // buffering adapter is covered too.
  std::size_t written = 0;
  sendPaced(settings_, pace_, bytes,
            {.put =
                 [fd, tty, &written](std::span<const std::uint8_t> piece) {
                   writeAll(fd, piece, written);
                   if (tty) drain(fd);
                 },
             .now = [] { return Clock::now(); },
             .waitUntil = [](Clock::time_point when) { sleepUntil(when); }});

  if (::close(device.release()) != 0 && errno != EINTR) {
    throw PartSentFailure(messageForErrno(errno, ErrnoContext::DeviceWrite));
  }
}

}  // namespace platform
