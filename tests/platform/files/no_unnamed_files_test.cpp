// SPDX-License-Identifier: GPL-3.0-or-later
// Replacement files on a file system that has no unnamed temporary files
// (O_TMPFILE refused, as on some network and older file systems): the test
// binary's open, wrapped at link time (see tests/CMakeLists.txt), refuses
// them, and the new bytes go to a named temporary file beside the old one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdarg.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "platform/files/files.h"

// A build with 64-bit file offsets on a 32-bit system (armhf) calls open64
// for open: both are wrapped.
extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __real_open64(const char* path, int flags, ...);

namespace {

int refusedUnnamed = 0;  // how many unnamed files were asked for

// The real call, or EOPNOTSUPP for an unnamed file.
int openNamedOnly(int (*real)(const char*, int, ...), const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    ++refusedUnnamed;
    errno = EOPNOTSUPP;
    return -1;
  }
  return real(path, flags, mode);
}

// The mode argument, there only when the flags create a file.
mode_t modeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" int __wrap_open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openNamedOnly(__real_open, path, flags, mode);
}

extern "C" int __wrap_open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openNamedOnly(__real_open64, path, flags, mode);
}

namespace {

using Names = std::vector<std::string>;

class NoUnnamedFiles : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  Names names() const {
    Names all;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }

  harness::TempDir dir_{"no-unnamed"};
};

TEST_F(NoUnnamedFiles, TheOldFileKeepsItsBytesUntilTheCommitAndNoOtherFileStays) {
  put("bank", "old\r\n");
  {
    platform::ReplacementFile file(path("bank"));
    file.write("new\r\n");
    EXPECT_EQ(contents("bank"), "old\r\n");
    file.commit();
  }
  EXPECT_GT(refusedUnnamed, 0);  // the way round was taken
  EXPECT_EQ(contents("bank"), "new\r\n");
  EXPECT_EQ(names(), Names{"bank"});
}

TEST_F(NoUnnamedFiles, AnUncommittedReplacementLeavesTheOldFileAndNoOther) {
  put("bank", "old\r\n");
  put("notes", "73\r\n");
  {
    platform::ReplacementFile file(path("bank"));
    file.write("new\r\n");
  }
  EXPECT_EQ(contents("bank"), "old\r\n");
  EXPECT_EQ(names(), (Names{"bank", "notes"}));
}

}  // namespace
