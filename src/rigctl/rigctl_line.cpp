// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigctl/rigctl_line.h"

#include <cctype>

#include "rigctl/rigctl_commands.h"

namespace rigctl {
namespace {

// Cuts a request line into commands in a single pass from left to right. Cutter keeps one
// position, at_, which its helpers only move forward; cut reads a character there, settles which
// command it begins, and lets takeArguments consume the words that belong to it. Prefix characters
// leave their mark on the request being built, which is pushed once its arguments are in.
bool blank(char c) {
  return c == ' ' || c == '\t';
}

// Of the punctuation, "#" is a comment, "\" a long name and "_" a command;
// the daemon's clients take the parentheses for no prefix either.
bool prefix(char c) {
  return std::ispunct(static_cast<unsigned char>(c)) && c != '#' && c != '\\' && c != '_' &&
         c != '(' && c != ')';
}

class Cutter {
 public:
  explicit Cutter(std::string_view line) : line_(line) {}

  std::vector<Request> cut() {
    std::vector<Request> commands;
    Request next;
    for (skipBlanks(); at_ < line_.size(); skipBlanks()) {
      const char c = line_[at_++];
      if (c == '#') break;
      const CommandSpec* spec = nullptr;
      if (c == '\\') {
        const std::string_view name = word();
        if (name.empty()) break;
        spec = findLongName(name);
        next.command = spec ? spec->longName : std::string(name);
      } else if ((spec = findLetter(c)) != nullptr) {
        next.command = spec->longName;
      } else {
        // Only the first prefix of a command counts, and a "+" right before
        // another names that one as the separator.
        if (prefix(c) && !next.extended) {
          next.extended = true;
          next.separator = c == '+' ? '\n' : c;
          // In "+;f" the ";" is consumed here and separates the answer's lines; in "+f" the line
          // end stays.
          if (c == '+' && at_ < line_.size() && prefix(line_[at_])) next.separator = line_[at_++];
        }
        continue;
      }
      // An unknown letter never gets here, so a null spec means an unknown long name.
      takeArguments(spec ? spec->arguments : kRestOfLine, next.args);
      commands.push_back(std::move(next));
      // A fresh request keeps one command's prefix from reaching the next: in "+f m" only f is
      // extended.
      next = Request{};
    }
    return commands;
  }

 private:
  void skipBlanks() {
    while (at_ < line_.size() && blank(line_[at_])) ++at_;
  }
  std::string_view word() {
    const std::size_t start = at_;
    while (at_ < line_.size() && !blank(line_[at_])) ++at_;
    return line_.substr(start, at_ - start);
  }
  void takeArguments(int count, std::vector<std::string>& args) {
    if (count == kRestOfLine) {
      skipBlanks();
      std::size_t end = line_.size();
      while (end > at_ && blank(line_[end - 1])) --end;
      if (end > at_) args.emplace_back(line_.substr(at_, end - at_));
      at_ = line_.size();
      return;
    }
    for (int i = 0; i < count; ++i) {
      skipBlanks();
      // Fewer arguments than asked for may be returned, so users of args must check its size.
      if (at_ == line_.size()) return;
      args.emplace_back(word());
    }
  }

  // A view, so the text must outlive the Cutter; the requests hold copies of their own.
  std::string_view line_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<Request> cutLine(std::string_view line) {
  return Cutter(line).cut();
}

}  // namespace rigctl
