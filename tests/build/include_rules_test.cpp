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

// What each module may include besides itself. The platform's modules are
// its folders, each using only the folders below it; "platform/..." is any
// of them. The modules above the main window use the layers below and the
// shell, never one another.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> table = [] {
    std::map<std::string, std::set<std::string>> t;
    t["platform/failures"] = {};
    t["platform/listener"] = {};
    t["platform/files"] = {"platform/failures"};
    t["platform/game_port"] = {"platform/failures"};
    t["platform/signals"] = {"platform/failures"};
    t["platform/terminal"] = {"platform/signals", "platform/failures"};
    t["platform/numbers"] = {"platform/files", "platform/failures"};
    t["platform/screen"] = {"platform/terminal", "platform/numbers", "platform/signals",
                            "platform/failures"};
    t["platform/line/wire"] = {"platform/failures"};
    t["platform/line/net"] = {"platform/line/wire", "platform/failures"};
    t["platform/line"] = {"platform/line/net", "platform/line/wire", "platform/signals",
                          "platform/failures"};
    t["forms"] = {"platform/..."};
    t["cat"] = {"forms", "platform/..."};
    t["shell"] = {"cat", "forms", "platform/..."};
    for (const char* module : {"memory", "help", "smeter", "scan", "rigctl"})
      t[module] = {"shell", "cat", "forms", "platform/..."};
    t["program"] = {"memory", "help", "smeter", "scan",        "rigctl",
                    "shell",  "cat",  "forms",  "platform/..."};
    t["."] = {"program", "platform/..."};  // main.cpp
    return t;
  }();
  return table;
}

// The module a folder belongs to: the deepest folder of the table that holds
// it, or failing that its first folder (which the table does not know).
std::string ModuleOf(const fs::path& folder) {
  std::string module = folder.empty() ? std::string(".") : folder.begin()->string();
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    if (Allowed().count(prefix.string())) module = prefix.string();
  }
  return module;
}

// An entry of the table names one module, or with "/..." every module
// beneath a folder.
bool Covers(const std::string& entry, const std::string& module) {
  if (entry.ends_with("/...")) return module.starts_with(entry.substr(0, entry.size() - 3));
  return entry == module;
}

bool MayUse(const std::string& module, const std::string& used) {
  const auto rules = Allowed().find(module);
  if (rules == Allowed().end()) return false;
  for (const std::string& entry : rules->second)
    if (Covers(entry, used)) return true;
  return false;
}

// One line per violation: "file:line: module includes other/header.h", or
// "file: in no module of the table" for a file outside every module.
std::vector<std::string> Violations(const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+/[^"/]+)")re");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
      continue;
    const fs::path relative = fs::relative(path, root);
    const std::string module = ModuleOf(relative.parent_path());
    if (!Allowed().count(module)) {
      found.push_back(relative.string() + ": in no module of the table");
      continue;
    }
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string used = ModuleOf(fs::path(m[1].str()).parent_path());
      if (used == module || MayUse(module, used)) continue;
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
  write("platform/line/c.cpp", "#include \"platform/line/a.h\"\n\n#include \"forms/x.h\"\n");
  write("platform/line/d.cpp", "#include \"platform/line/net/network_line.h\"\n");
  write("platform/line/net/e.cpp",
        "#include \"platform/line/wire/line_form.h\"\n#include \"platform/line/serial.h\"\n");
  write("platform/terminal/f.cpp", "#include \"platform/screen/console.h\"\n");
  write("platform/screen/g.cpp", "#include \"platform/terminal/cells.h\"\n");
  write("platform/misc/h.cpp", "#include \"platform/misc/h.h\"\n");
  write("smeter/meter.cpp", "#include \"shell/main_window.h\"\n  #include \"scan/band_scan.h\"\n");
  write("cat/send.cpp", "#include \"cat/send.h\"\n#include \"shell/main_window.h\"\n");
  write("forms/ok.cpp",
        "#include \"platform/terminal/cells.h\"\n#include \"platform/line/net/a.h\"\n");
  write("forms/flat.cpp", "#include \"platform/cells.h\"\n");
  auto violations = Violations(root);
  std::sort(violations.begin(), violations.end());
  EXPECT_EQ(violations,
            (std::vector<std::string>{
                "cat/send.cpp:2: cat includes shell/...",
                "forms/flat.cpp:1: forms includes platform/...",
                "platform/a.h: in no module of the table",
                "platform/line/c.cpp:3: platform/line includes forms/...",
                "platform/line/net/e.cpp:2: platform/line/net includes platform/line/...",
                "platform/misc/h.cpp: in no module of the table",
                "platform/terminal/f.cpp:1: platform/terminal includes platform/screen/...",
                "smeter/meter.cpp:2: smeter includes scan/...",
            }));
  fs::remove_all(root);
}

}  // namespace
