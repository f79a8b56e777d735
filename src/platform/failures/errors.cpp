// SPDX-License-Identifier: GPL-3.0-or-later
// The standard message for an errno value, by what was being done when it was set.
#include <cerrno>
#include <iterator>

#include "platform/failures/failure.h"

namespace platform {
namespace {

// Bit sets of contexts, so that one row of the table serves several of them.
constexpr unsigned bit(ErrnoContext c) {
  return 1u << static_cast<unsigned>(c);
}
constexpr unsigned kOpen = bit(ErrnoContext::FileOpen);
constexpr unsigned kFileIo = bit(ErrnoContext::FileRead) | bit(ErrnoContext::FileWrite);
constexpr unsigned kFile = kOpen | kFileIo;
constexpr unsigned kDevice = bit(ErrnoContext::Device);
constexpr unsigned kDeviceWrite = bit(ErrnoContext::DeviceWrite);
constexpr unsigned kAnyDevice = kDevice | kDeviceWrite;
constexpr unsigned kAll = kFile | kAnyDevice;

struct Row {
  int err;
  unsigned contexts;
  const char* message;
};

// First matching row wins.
constexpr Row kTable[] = {
    {ENOENT, kOpen, message::kFileNotFound},
    {ENOTDIR, kOpen, message::kPathNotFound},
    {ELOOP, kOpen, message::kPathNotFound},
    {ENAMETOOLONG, kOpen, message::kBadFileName},
    {EINVAL, kOpen, message::kBadFileName},
    {EISDIR, kFile, message::kPathFileAccessError},
    {ETXTBSY, kFile, message::kPathFileAccessError},
    {EBUSY, kFile, message::kPathFileAccessError},
    {EACCES, kAll, message::kPermissionDenied},
    {EPERM, kAll, message::kPermissionDenied},
    {EROFS, kFile, message::kPermissionDenied},
    {ENOSPC, kFile, message::kDiskFull},
    {EDQUOT, kFile, message::kDiskFull},
    {EFBIG, kFile, message::kDiskFull},
    {EMFILE, kAll, message::kTooManyFiles},
    {ENFILE, kAll, message::kTooManyFiles},
    {ENOMEM, kAll, message::kOutOfMemory},
    {ENOMEDIUM, kFile, message::kDiskNotReady},
    {ENOENT, kAnyDevice, message::kDeviceUnavailable},
    {ENOTDIR, kAnyDevice, message::kDeviceUnavailable},
    {EISDIR, kAnyDevice, message::kDeviceUnavailable},  // a directory is no port
    {ENXIO, kAll, message::kDeviceUnavailable},
    {ENODEV, kAll, message::kDeviceUnavailable},
    {ENOTTY, kDevice, message::kDeviceUnavailable},
    {EBUSY, kAnyDevice, message::kDeviceUnavailable},
    {EAGAIN, kAnyDevice, message::kDeviceUnavailable},
    {EWOULDBLOCK, kAnyDevice, message::kDeviceUnavailable},
    {EIO, kAll, message::kDeviceIoError},
    {EPIPE, kAll, message::kDeviceIoError},
};

// When errno names nothing in the table: opening a file most likely failed on
// the path; reading, writing and devices on the medium or the line.
const char* fallback(ErrnoContext context) {
  return context == ErrnoContext::FileOpen ? message::kPathFileAccessError
                                           : message::kDeviceIoError;
}

}  // namespace

std::string messageForErrno(int err, ErrnoContext context) {
  for (const Row& row : kTable) {
    if (row.err == err && (row.contexts & bit(context)) != 0) return row.message;
  }
  return fallback(context);
}

void throwErrno(int err, ErrnoContext context) {
  throw Failure(messageForErrno(err, context));
}

}  // namespace platform
