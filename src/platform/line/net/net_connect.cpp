// SPDX-License-Identifier: GPL-3.0-or-later
// Name lookup on a helper thread (getaddrinfo has no time limit of its own),
// then a non-blocking connect to each address in turn.
#include "platform/line/net/net_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A copy of one lookup result, which outlives the list that freeaddrinfo releases;
// sockaddr_storage has room for either IP family.
struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = 0;
};

// What the lookup thread hands over; shared, so that a lookup given up on
// can still finish into it after the caller has gone.
struct Lookup {
  // Guards finished and addresses, which the lookup thread writes and the caller reads.
  std::mutex mutex;
  std::condition_variable done;
  // Kept apart from addresses because a failed lookup also finishes, with the list empty.
  bool finished = false;
  std::vector<Address> addresses;
};

void resolve(const std::shared_ptr<Lookup>& lookup, const std::string& host,
             const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo could list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  // No AI_ADDRCONFIG: it hides ::1 on a machine whose only IPv6 is loopback.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // Filled without the lock: were it held during getaddrinfo, the waiting caller could not get the
  // mutex back at its deadline.
  std::vector<Address> addresses;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) {
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
      Address address;
      std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
      address.length = a->ai_addrlen;
      address.family = a->ai_family;
      addresses.push_back(address);
    }
    ::freeaddrinfo(found);
  }
  std::lock_guard lock(lookup->mutex);
  lookup->addresses = std::move(addresses);
  lookup->finished = true;
  lookup->done.notify_all();
}

std::vector<Address> resolveWithin(const std::string& host, const std::string& port,
                                   Clock::time_point deadline) {
  auto lookup = std::make_shared<Lookup>();
  // std::thread copies the pointer and both strings, so the thread depends on nothing of the
  // caller's. It is detached because a join would wait for getaddrinfo however long it took.
  std::thread(resolve, lookup, host, port).detach();
  std::unique_lock lock(lookup->mutex);
  // The predicate covers a lookup that finished before the wait began, as well as spurious
  // wakeups.
  if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
    throw Failure(message::kDeviceUnavailable);
  }
  if (lookup->addresses.empty()) throw Failure(message::kDeviceUnavailable);
  return lookup->addresses;
}

// Rounds up, so 0.4 ms left becomes 1 and poll still waits instead of spinning on 0. A passed
// deadline gives 0, since poll takes a negative timeout as no limit.
int msUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The connected socket, or -1 when this address refused or the time ran out.
int tryConnect(const Address& address, Clock::time_point deadline) {
  const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      // The time left is worked out again after a signal, so interruptions do not extend the
      // deadline.
      ready = ::poll(&p, 1, msUntil(deadline));
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof error;
    // A refused connection also makes the socket ready, so SO_ERROR has to tell success from
    // failure. On a timeout ready is 0 and result stays -1.
    if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
      result = 0;
    }
  }
  const int on = 1;
  if (result != 0 || ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// One deadline covers the lookup and all the addresses, so time spent on one address is gone for
// the next.
int connectWithin(const std::string& host, const std::string& port, Clock::time_point deadline) {
  for (const Address& address : resolveWithin(host, port, deadline)) {
    if (Clock::now() >= deadline) break;
    const int fd = tryConnect(address, deadline);
    if (fd >= 0) return fd;
  }
  throw Failure(message::kDeviceUnavailable);
}

namespace {

class SocketDialer : public NetDialer {
 public:
  std::unique_ptr<NetStream> connect(const std::string& host, const std::string& port,
                                     Clock::time_point deadline) override {
    // The NetSocket takes over the descriptor and closes it when destroyed.
    return std::make_unique<NetSocket>(connectWithin(host, port, deadline));
  }
  Clock::time_point now() override { return Clock::now(); }
  // The qualified name is needed: a bare sleepUntil would find this member and call itself without
  // end.
  void sleepUntil(Clock::time_point when) override { platform::sleepUntil(when); }
};

}  // namespace

NetDialer& systemDialer() {
  // Built on the first call and kept until the program exits, so callers may hold the reference
  // but do not own it.
  static SocketDialer dialer;
  return dialer;
}

}  // namespace platform
