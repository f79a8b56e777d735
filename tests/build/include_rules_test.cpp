// SPDX-License-Identifier: GPL-3.0-or-later
// The modules keep to their dependencies: every #include "dir/file.h" of the
// program's sources is read against the table of what each module may use,
// and a violation is reported with its file and line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each module may include besides itself. The modules above the main
// window use the layers below and the shell, never one another.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> table = [] {
    std::map<std::string, std::set<std::string>> t;
    t["platform"] = {};
    t["forms"] = {"platform"};
    t["cat"] = {"forms", "platform"};
    t["shell"] = {"cat", "forms", "platform"};
    for (const char* module : {"memory", "help", "smeter", "scan", "rigctl"})
      t[module] = {"shell", "cat", "forms", "platform"};
    t["program"] = {"memory", "help", "smeter", "scan",    "rigctl",
                    "shell",  "cat",  "forms",  "platform"};
    t["."] = {"program", "platform"};  // main.cpp
    return t;
  }();
  return table;
}

// One line per violation: "file:line: module includes other/header.h".
std::vector<std::string> Violations(const fs::path& root) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]+")");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
      continue;
    const fs::path relative = fs::relative(path, root);
    const std::string module =
        relative.has_parent_path() ? relative.begin()->string() : std::string(".");
    auto rules = Allowed().find(module);
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string used = m[1];
      if (used == module) continue;
      if (rules == Allowed().end() || !rules->second.count(used))
        found.push_back(relative.string() + ":" + std::to_string(number) + ": " + module +
                        " includes " + used + "/...");
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(IncludeRules, TheProgramsSourcesKeepToTheirDependencies) {
  const auto violations = Violations(FT757_SOURCE_DIR);
  EXPECT_TRUE(violations.empty()) << Joined(violations);
}

// The check itself, on a small tree of its own: it must see each kind of
// violation and name the file and the line.
TEST(IncludeRules, ReportsEachViolationWithItsFileAndLine) {
  std::string pattern = (fs::temp_directory_path() / "ft757-includes-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  auto write = [&](const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  };
  write("platform/a.h", "#pragma once\n#include \"platform/b.h\"\n#include <vector>\n");
  write("platform/c.cpp", "#include \"platform/a.h\"\n\n#include \"forms/x.h\"\n");
  write("smeter/meter.cpp", "#include \"shell/main_window.h\"\n  #include \"scan/band_scan.h\"\n");
  write("cat/send.cpp", "#include \"cat/send.h\"\n#include \"shell/main_window.h\"\n");
  write("forms/ok.cpp", "#include \"platform/cells.h\"\n");
  auto violations = Violations(root);
  std::sort(violations.begin(), violations.end());
  EXPECT_EQ(violations, (std::vector<std::string>{
                            "cat/send.cpp:2: cat includes shell/...",
                            "platform/c.cpp:3: platform includes forms/...",
                            "smeter/meter.cpp:2: smeter includes scan/...",
                        }));
  fs::remove_all(root);
}

}  // namespace
