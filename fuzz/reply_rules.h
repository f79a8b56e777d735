// SPDX-License-Identifier: GPL-3.0-or-later
// Which typed replies are one number, by the rules of asking for a number,
// written out on their own for the target to check the program's strict
// reading against.
#pragma once

#include <string>
#include <string_view>

namespace fuzzing {

// What a reply holds once the blanks at both of its ends are dropped.
enum class ReplyForm {
  Nothing,     // no character but blanks: the reply is 0
  Decimal,     // an optional sign, digits with at most one point (at least one
               // digit), then an optional E or D, an optional sign and digits
  Hex,         // &H and one or more hex digits
  Octal,       // &O and one or more octal digits
  NotANumber,  // anything else: "Redo from start"
};

// The reply without its blanks at both ends.
inline std::string_view Trimmed(std::string_view reply) {
  const std::size_t first = reply.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string_view();
  return reply.substr(first, reply.find_last_not_of(' ') - first + 1);
}

// Letters count in either case. Tabs and other controls are no blanks.
inline ReplyForm FormOfReply(std::string_view reply) {
  const std::string_view s = Trimmed(reply);
  if (s.empty()) return ReplyForm::Nothing;
  std::size_t i = 0;
  // Takes the characters of `set` from i on; how many it took.
  auto take = [&](std::string_view set) {
    const std::size_t from = i;
    while (i < s.size() && set.find(s[i]) != std::string_view::npos) ++i;
    return i - from;
  };
  auto takeOne = [&](std::string_view set) {
    if (i == s.size() || set.find(s[i]) == std::string_view::npos) return false;
    ++i;
    return true;
  };
  constexpr std::string_view kDigits = "0123456789";
  if (takeOne("&")) {
    if (takeOne("Hh"))
      return take("0123456789ABCDEFabcdef") > 0 && i == s.size() ? ReplyForm::Hex
                                                                 : ReplyForm::NotANumber;
    if (takeOne("Oo"))
      return take("01234567") > 0 && i == s.size() ? ReplyForm::Octal : ReplyForm::NotANumber;
    return ReplyForm::NotANumber;
  }
  takeOne("+-");
  std::size_t digits = take(kDigits);
  if (takeOne(".")) digits += take(kDigits);
  if (digits == 0) return ReplyForm::NotANumber;
  if (takeOne("EeDd")) {
    takeOne("+-");
    if (take(kDigits) == 0) return ReplyForm::NotANumber;
  }
  return i == s.size() ? ReplyForm::Decimal : ReplyForm::NotANumber;
}

}  // namespace fuzzing
