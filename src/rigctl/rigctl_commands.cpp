// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigctl/rigctl_commands.h"

namespace rigctl {
namespace {

// Every command a client of the daemon may send, so that a line of several is
// cut where the daemon's clients expect it, whether this radio can do the
// command or not. Sending a command to the rig (w, W), sending Morse (b) and
// a channel's data (H) take the rest of the line.
constexpr CommandSpec kCommands[] = {
    {'F', "set_freq", 1},
    {'f', "get_freq", 0},
    {'M', "set_mode", 2},
    {'m', "get_mode", 0},
    {'V', "set_vfo", 1},
    {'v', "get_vfo", 0},
    {'J', "set_rit", 1},
    {'j', "get_rit", 0},
    {'Z', "set_xit", 1},
    {'z', "get_xit", 0},
    {'T', "set_ptt", 1},
    {'t', "get_ptt", 0},
    {'S', "set_split_vfo", 2},
    {'s', "get_split_vfo", 0},
    {'I', "set_split_freq", 1},
    {'i', "get_split_freq", 0},
    {'X', "set_split_mode", 2},
    {'x', "get_split_mode", 0},
    {'K', "set_split_freq_mode", 3},
    {'k', "get_split_freq_mode", 0},
    {'Y', "set_ant", 2},
    {'y', "get_ant", 1},
    {'R', "set_rptr_shift", 1},
    {'r', "get_rptr_shift", 0},
    {'O', "set_rptr_offs", 1},
    {'o', "get_rptr_offs", 0},
    {'C', "set_ctcss_tone", 1},
    {'c', "get_ctcss_tone", 0},
    {'D', "set_dcs_code", 1},
    {'d', "get_dcs_code", 0},
    {'N', "set_ts", 1},
    {'n', "get_ts", 0},
    {'U', "set_func", 2},
    {'u', "get_func", 1},
    {'L', "set_level", 2},
    {'l', "get_level", 1},
    {'P', "set_parm", 2},
    {'p', "get_parm", 1},
    {'B', "set_bank", 1},
    {'E', "set_mem", 1},
    {'e', "get_mem", 0},
    {'G', "vfo_op", 1},
    {'g', "scan", 2},
    {'H', "set_channel", kRestOfLine},
    {'h', "get_channel", 2},
    {'A', "set_trn", 1},
    {'a', "get_trn", 0},
    {'b', "send_morse", kRestOfLine},
    {'w', "send_cmd", kRestOfLine},
    {'W', "send_cmd", kRestOfLine},
    {'_', "get_info", 0},
    {'1', "dump_caps", 0},
    {'2', "power2mW", 3},
    {'3', "dump_conf", 0},
    {'4', "mW2power", 3},
    {'q', "quit", 0},
    {'Q', "quit", 0},
    {0, "set_powerstat", 1},
    {0, "get_powerstat", 0},
    {0, "get_dcd", 0},
    {0, "set_ctcss_sql", 1},
    {0, "get_ctcss_sql", 0},
    {0, "set_dcs_sql", 1},
    {0, "get_dcs_sql", 0},
    {0, "send_dtmf", 1},
    {0, "recv_dtmf", 0},
    {0, "reset", 1},
    {0, "get_rig_info", 0},
    {0, "get_vfo_info", 1},
    {0, "dump_state", 0},
    {0, "set_clock", 1},
    {0, "get_clock", 0},
    {0, "chk_vfo", 0},
    {0, "set_vfo_opt", 1},
    {0, "set_lock_mode", 1},
    {0, "get_lock_mode", 0},
};

}  // namespace

const CommandSpec* findLetter(char letter) {
  if (letter == 0) return nullptr;
  for (const CommandSpec& c : kCommands)
    if (c.letter == letter) return &c;
  return nullptr;
}

const CommandSpec* findLongName(std::string_view name) {
  for (const CommandSpec& c : kCommands)
    if (name == c.longName) return &c;
  return nullptr;
}

}  // namespace rigctl
