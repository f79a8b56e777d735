// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh directory for one test or benchmark: made unique under the system's temporary
// directory, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>

namespace harness {

class TempDir {
 public:
  enum class Current { Keep, Enter };

  // `label` names the directory for whoever finds one left behind. With
  // Current::Enter it is the current directory until the end, and the one
  // before comes back then.
  explicit TempDir(const std::string& label = "test", Current current = Current::Keep);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;  // empty unless entered
};

}  // namespace harness
