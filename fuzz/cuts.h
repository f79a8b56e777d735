// SPDX-License-Identifier: GPL-3.0-or-later
// Where a fuzz input's bytes are cut into reads, and how much room the far
// side has for what is written to it: chosen by the input's first four bytes,
// so that the rest can be a real session's bytes as they stand.
//   byte 0: the largest piece (low three bits), a choice of the target's
//           own (bits 3 to 6), a ninth client (bit 7)
//   byte 1: the room a write finds (low two bits: none until the end, a few
//           bytes, up to a few KiB, all it wants)
//   bytes 2, 3: the seed of the sizes within those bounds
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzing {

class Cuts {
 public:
  Cuts(const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[4] = {};
    for (std::size_t i = 0; i < 4 && i < size; ++i) head[i] = data[i];
    static constexpr std::size_t kLargest[] = {1, 3, 16, 100, 1000, 1100, 4096, 70000};
    largestPiece_ = kLargest[head[0] & 7];
    ninth_ = (head[0] & 0x80) != 0;
    choices_ = head[0] >> 3 & 15;
    roomMode_ = head[1] & 3;
    state_ = 0x9e3779b9u ^ (std::uint32_t(head[2]) << 8 | head[3]);
    rest_ = size > 4 ? std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4)
                     : std::string_view();
  }

  std::string_view rest() const { return rest_; }
  bool ninthClient() const { return ninth_; }
  bool choice(int n) const { return (choices_ >> n) & 1; }
  bool roomUnlimited() const { return roomMode_ == 3; }

  std::size_t nextPiece() { return 1 + next() % largestPiece_; }

  std::size_t nextRoom() {
    switch (roomMode_) {
      case 0:
        return 0;
      case 1:
        return next() % 8;
      case 2:
        return next() % 8192;
    }
    return ~std::size_t{0};
  }

 private:
  std::uint32_t next() {
    // xorshift32: cheap, and the same sizes for the same input every run.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

  std::size_t largestPiece_ = 1;
  bool ninth_ = false;
  int choices_ = 0;
  int roomMode_ = 3;
  std::uint32_t state_ = 1;
  std::string_view rest_;
};

}  // namespace fuzzing
