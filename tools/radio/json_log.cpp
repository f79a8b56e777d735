// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_log.h"

#include <cstdio>

#include "log_text.h"

namespace radio {
namespace {

// Builds the log objects by joining text, so the order of the keys is the order of the code.
// Paths, names and fault texts pass through JsonString, which quotes and escapes them, while
// numbers, booleans and null go in bare. JsonRecord and JsonSummary both nest the object that
// JsonState makes.
const char* Bool(bool b) {
  return b ? "true" : "false";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative, fall below
    // 0x20 and be escaped as a control character.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonState(const RadioState& s) {
  return std::string("{\"vfo_a_hz\":") + std::to_string(s.vfoAHz) +
         ",\"vfo_b_hz\":" + std::to_string(s.vfoBHz) + ",\"active_vfo\":\"" +
         (s.active == Vfo::A ? "A" : "B") + "\",\"split\":" + Bool(s.split) +
         ",\"clarifier\":" + Bool(s.clarifier) + ",\"dial_lock\":" + Bool(s.dialLock) +
         ",\"memory_mode\":" + Bool(s.memoryMode) + "}";
}

std::string JsonStart(const std::string& slavePath, const std::string& linkPath) {
  return "{\"event\":\"start\",\"slave\":" + JsonString(slavePath) +
         ",\"link\":" + (linkPath.empty() ? std::string("null") : JsonString(linkPath)) + "}";
}

std::string JsonRecord(const Record& r) {
  // Both start as the bare word null and are replaced by quoted text only when known. Byte 0x03
  // gives opcode "03" but leaves command null; a short block leaves both null.
  std::string opcode = "null";
  std::string command = "null";
  if (r.opcodeByte) {
    opcode = JsonString(HexByte(*r.opcodeByte));
    if (const std::optional<Opcode> known = OpcodeFromByte(*r.opcodeByte)) {
      command = JsonString(OpcodeName(*known));
    }
  }
  const std::string frequency = r.frequencyHz ? std::to_string(*r.frequencyHz) : "null";
  const std::string fault = r.faults.empty() ? "null" : JsonString(JoinFaults(r.faults));
  return "{\"event\":\"block\",\"seq\":" + std::to_string(r.seq) +
         ",\"bytes\":" + JsonString(HexBytes(r.bytes)) + ",\"opcode\":" + opcode +
         ",\"command\":" + command + ",\"frequency_hz\":" + frequency +
         ",\"line\":" + JsonString(LineSettingsText(r.line)) +
         ",\"stop_bits\":" + std::to_string(r.line.stopBits) +
         ",\"largest_gap_ms\":" + std::to_string(GapMs(r.largestGap)) + ",\"fault\":" + fault +
         ",\"state\":" + JsonState(r.state) + "}";
}

std::string JsonSummary(const Receiver& receiver) {
  return "{\"event\":\"exit\",\"received\":" + std::to_string(receiver.received()) +
         ",\"faults\":" + std::to_string(receiver.faults()) +
         ",\"state\":" + JsonState(receiver.state()) + "}";
}

}  // namespace radio
