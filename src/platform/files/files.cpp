// SPDX-License-Identifier: GPL-3.0-or-later
// Plain POSIX files with the standard failure messages.
#include "platform/files/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/failures/failure.h"
#include "platform/signals/end_signals.h"

namespace platform {
namespace {

// A name the system cannot even look up: empty, or with a NUL inside.
bool badName(const std::string& name) {
  return name.empty() || name.find('\0') != std::string::npos;
}

// open() says ENOENT both for a missing file and for a missing directory on
// the way to it; tell the two apart by looking at the directory part.
bool directoryExists(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current directory
  const std::string dir = slash == 0 ? "/" : name.substr(0, slash);
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void failOpen(int err, const std::string& name, bool creating) {
  if (err == ENOENT && (creating || !directoryExists(name))) {
    throw Failure(message::kPathNotFound);
  }
  throwErrno(err, ErrnoContext::FileOpen);
}

// Opened without waiting: a FIFO opened for reading would wait for a writer
// for ever. Never as the controlling terminal.
int openDescriptor(const std::string& name, int flags) {
  if (badName(name)) throw Failure(message::kBadFileName);
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The descriptor opened without waiting is made to wait as usual.
int madeBlocking(int fd) {
  const int mode = ::fcntl(fd, F_GETFL);
  if (mode < 0 || ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) < 0) {
    const int err = errno;
    ::close(fd);
    throwErrno(err, ErrnoContext::FileOpen);
  }
  return fd;
}

int openOrFail(const std::string& name, int flags, bool creating) {
  const int fd = openDescriptor(name, flags);
  if (fd < 0) failOpen(errno, name, creating);
  return madeBlocking(fd);
}

// A name to be written that stands for something other than a plain file
// (a device, a FIFO, a socket, a directory; through a link too) is refused
// before it is opened: opening a device may already act on it.
void refuseNonFile(const std::string& name) {
  if (badName(name)) throw Failure(message::kBadFileName);
  struct stat st;
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw Failure(message::kPathFileAccessError);
}

// And what was opened is one, should the name have changed meanwhile.
int requireFile(int fd) {
  struct stat st;
  const int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (err == 0 && S_ISREG(st.st_mode)) return fd;
  ::close(fd);
  if (err != 0) throwErrno(err, ErrnoContext::FileOpen);
  throw Failure(message::kPathFileAccessError);
}

int openForWriting(const std::string& name, int flags) {
  refuseNonFile(name);
  return requireFile(openOrFail(name, flags, true));
}

// Opened for writing without being emptied, created when missing; `created`
// tells whether this call made it, `readable` whether it could be opened for
// reading too (a file its user may write but not read cannot).
int openTarget(const std::string& name, bool& created, bool& readable) {
  refuseNonFile(name);
  int fd = openDescriptor(name, O_RDWR | O_CREAT | O_EXCL);
  created = fd >= 0;
  readable = true;
  if (!created) {
    if (errno != EEXIST) failOpen(errno, name, true);
    fd = openDescriptor(name, O_RDWR | O_CREAT);
    if (fd < 0 && errno == EACCES) {
      readable = false;
      fd = openDescriptor(name, O_WRONLY | O_CREAT);
    }
    if (fd < 0) failOpen(errno, name, true);
  }
  return requireFile(madeBlocking(fd));
}

// The temporary file's name beside the file: short, whatever the file's own
// name, so that it fits wherever that name fits.
std::string temporaryStem(const std::string& dir) {
  return dir + "/.ft757-" + std::to_string(::getpid()) + ".";
}

// close() may report the last delayed write error (NFS, some devices); EINTR
// still leaves the descriptor closed on Linux, so it is never retried.
int closeDescriptor(int& fd) {
  if (fd < 0) return 0;
  const int result = ::close(fd);
  fd = -1;
  return result < 0 && errno != EINTR ? errno : 0;
}

void writeAll(int fd, std::string_view bytes) {
  if (fd < 0) throw Failure(message::kPathFileAccessError);  // written after close
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing would loop for ever; a full medium is the
    // usual reason for it.
    if (put == 0) throw Failure(message::kDiskFull);
    if (put < 0) throwErrno(errno, ErrnoContext::FileWrite);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// The owner and group of the old file, where we may give them (a user may
// give only a group of their own); a refusal leaves the file ours, which is
// no failure.
void keepOwner(int fd, const struct stat& old) {
  const bool kept = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                    ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  (void)kept;
}

// What one read gives, 0 at the end of the file.
std::size_t readSome(int fd, char* into, std::size_t room) {
  ssize_t got;
  do {
    got = ::read(fd, into, room);
  } while (got < 0 && errno == EINTR);
  if (got < 0) throwErrno(errno, ErrnoContext::FileRead);
  return static_cast<std::size_t>(got);
}

// A file read as it comes: the descriptor stays non-blocking, so a FIFO
// whose writers have all gone (or none ever came) ends at once, and one whose
// writer has not written yet is waited for in a poll, which a signal that
// ends the program ends (SignalEnd).
std::size_t readAsItComes(int fd, char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd, into, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) throwErrno(errno, ErrnoContext::FileRead);
    // In this order: a signal that comes after the look at the note finds
    // the poll watching for it.
    const int notice = end_signals::noticeFd();
    end_signals::takeIfNoted();
    pollfd fds[] = {{fd, POLLIN, 0}, {notice, POLLIN, 0}};
    ::poll(fds, 2, -1);  // whatever it says, the read is tried again
    end_signals::takeIfNoted();
  }
}

// The whole of a plain file, from its start.
std::string readWhole(int fd) {
  if (::lseek(fd, 0, SEEK_SET) != 0) throwErrno(errno, ErrnoContext::FileRead);
  std::string all;
  try {
    char buffer[4096];
    while (const std::size_t got = readSome(fd, buffer, sizeof buffer)) all.append(buffer, got);
  } catch (const std::bad_alloc&) {
    throw Failure(message::kOutOfMemory);
  }
  return all;
}

// A plain file's bytes made these from its start: written over the old ones,
// cut to their length and synced.
void overwrite(int fd, std::string_view bytes) {
  if (::lseek(fd, 0, SEEK_SET) != 0) throwErrno(errno, ErrnoContext::FileWrite);
  writeAll(fd, bytes);
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
    throwErrno(errno, ErrnoContext::FileWrite);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

InputFile::InputFile(const std::string& name) : fd_(openDescriptor(name, O_RDONLY)) {
  if (fd_ < 0) failOpen(errno, name, false);
  // A directory opens for reading on Linux but cannot be read as a file.
  struct stat st;
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    closeDescriptor(fd_);
    throw Failure(message::kPathFileAccessError);
  }
}

InputFile::~InputFile() {
  closeDescriptor(fd_);
}

bool InputFile::fill() {
  if (fd_ < 0) return false;
  // Emptied first: a read that a signal ends leaves nothing read before it.
  start_ = end_ = 0;
  end_ = readAsItComes(fd_, buffer_, sizeof buffer_);
  return end_ > 0;
}

int InputFile::peek() {
  if (start_ == end_ && !fill()) return -1;
  return static_cast<unsigned char>(buffer_[start_]);
}

int InputFile::get() {
  const int c = peek();
  if (c >= 0) ++start_;
  return c;
}

void InputFile::fillTo(std::size_t n) {
  if (fd_ < 0 || end_ - start_ >= n) return;
  std::memmove(buffer_, buffer_ + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
  while (end_ < n) {
    const std::size_t got = readAsItComes(fd_, buffer_ + end_, sizeof buffer_ - end_);
    if (got == 0) return;
    end_ += got;
  }
}

bool InputFile::skip(std::string_view bytes) {
  if (bytes.size() > sizeof buffer_) return false;
  fillTo(bytes.size());
  if (std::string_view(buffer_ + start_, end_ - start_).substr(0, bytes.size()) != bytes)
    return false;
  start_ += bytes.size();
  return true;
}

void InputFile::close() {
  closeDescriptor(fd_);
  start_ = end_ = 0;
}

OutputFile::OutputFile(const std::string& name)
    : fd_(openForWriting(name, O_WRONLY | O_CREAT | O_TRUNC)) {}

OutputFile::~OutputFile() {
  closeDescriptor(fd_);
}

void OutputFile::write(std::string_view bytes) {
  writeAll(fd_, bytes);
}

void OutputFile::close() {
  if (const int err = closeDescriptor(fd_)) throwErrno(err, ErrnoContext::FileWrite);
}

ReplacementFile::ReplacementFile(const std::string& name)
    : target_(openTarget(name, created_, readable_)), name_(name) {
  try {
    openTemporary();
    // In place, the old bytes must be kept to be written back on a failure.
    if (temporary_ < 0 && !created_ && !readable_) throw Failure(message::kPermissionDenied);
  } catch (...) {
    closeDescriptor(temporary_);
    removeIfCreated();
    throw;
  }
}

// The file exists now, so its real path can be taken, symlinks and all.
void ReplacementFile::openTemporary() {
  char* real = ::realpath(("/proc/self/fd/" + std::to_string(target_)).c_str(), nullptr);
  if (!real) return;  // no way to find its directory: rewritten in place
  path_ = real;
  std::free(real);
  const std::string dir = directoryOf(path_);
  do {
    temporary_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  } while (temporary_ < 0 && errno == EINTR);
  if (temporary_ >= 0) return;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    // No unnamed files here: a named one, removed on every way out but a fatal signal.
    std::string pattern = temporaryStem(dir) + "XXXXXX";
    temporary_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (temporary_ >= 0) temporaryName_ = pattern;
  }
  // A directory that takes no new file (not writable, out of inodes) leaves
  // the file to be rewritten in place on commit.
}

ReplacementFile::~ReplacementFile() {
  closeDescriptor(temporary_);
  if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
  removeIfCreated();
}

// An uncommitted file that this writer created goes again, so that a failed
// write leaves no file that was not there before: only while the name still
// stands for the file it created.
void ReplacementFile::removeIfCreated() {
  struct stat held, named;
  const bool same = created_ && target_ >= 0 && ::fstat(target_, &held) == 0 &&
                    ::lstat(name_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                    held.st_ino == named.st_ino;
  if (same) ::unlink(name_.c_str());
  closeDescriptor(target_);
}

void ReplacementFile::write(std::string_view bytes) {
  if (target_ < 0) throw Failure(message::kPathFileAccessError);  // written after commit
  if (temporary_ >= 0) {
    writeAll(temporary_, bytes);
    return;
  }
  try {
    inPlace_.append(bytes);
  } catch (const std::bad_alloc&) {
    throw Failure(message::kOutOfMemory);
  }
}

// The old bytes are read first, while nothing has touched them; should the
// new ones not all get there, the old ones go back before the failure is
// reported (a file made here has none: it goes anyway, uncommitted).
void ReplacementFile::rewriteInPlace() {
  const std::string old = created_ ? std::string() : readWhole(target_);
  try {
    overwrite(target_, inPlace_);
  } catch (const Failure&) {
    try {
      overwrite(target_, old);
    } catch (const Failure&) {
      // Nothing more can be done here; the first failure is the one to tell.
    }
    throw;
  }
}

// An unnamed temporary file gets a name beside the target just before it
// takes the target's place.
void ReplacementFile::nameTemporary() {
  if (!temporaryName_.empty()) return;
  const std::string self = "/proc/self/fd/" + std::to_string(temporary_);
  const std::string stem = temporaryStem(directoryOf(path_));
  for (int attempt = 0;; ++attempt) {
    std::string name = stem + std::to_string(attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporaryName_ = name;
      return;
    }
    if (errno != EEXIST || attempt == 100) throwErrno(errno, ErrnoContext::FileWrite);
  }
}

void ReplacementFile::commit() {
  if (target_ < 0) throw Failure(message::kPathFileAccessError);  // committed before
  if (temporary_ >= 0) {
    struct stat st;
    if (::fstat(target_, &st) != 0) throwErrno(errno, ErrnoContext::FileWrite);
    keepOwner(temporary_, st);
    if (::fchmod(temporary_, st.st_mode & 07777) != 0 || ::fsync(temporary_) != 0)
      throwErrno(errno, ErrnoContext::FileWrite);
    nameTemporary();
    if (::rename(temporaryName_.c_str(), path_.c_str()) != 0)
      throwErrno(errno, ErrnoContext::FileWrite);
    temporaryName_.clear();
    if (const int err = closeDescriptor(temporary_)) throwErrno(err, ErrnoContext::FileWrite);
  } else {
    rewriteInPlace();
  }
  if (const int err = closeDescriptor(target_)) throwErrno(err, ErrnoContext::FileWrite);
}

}  // namespace platform
