#pragma once
// A fuzzer's input read as a small structure: numbers and byte runs taken from its front, with
// whatever is missing read as zero, so that every input means something.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzzing {

struct InputBytes {
  std::span<const uint8_t> rest;
};

inline uint8_t TakeByte(InputBytes& in) {
  if (in.rest.empty()) return 0;
  const uint8_t b = in.rest.front();
  in.rest = in.rest.subspan(1);
  return b;
}

inline uint16_t TakeWord(InputBytes& in) {
  const uint16_t low = TakeByte(in);
  return static_cast<uint16_t>(low | TakeByte(in) << 8);
}

// Up to `count` bytes: fewer when the input ends first.
inline std::span<const uint8_t> TakeBytes(InputBytes& in, size_t count) {
  const std::span<const uint8_t> taken = in.rest.first(std::min(count, in.rest.size()));
  in.rest = in.rest.subspan(taken.size());
  return taken;
}

inline void PutWord(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace fuzzing
