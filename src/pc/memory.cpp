/*
 * Backs the PC's address space with a single host object that all the calls here share. A far
 * pointer becomes a linear address, which selects RAM, a video window or nothing. RAM is accessed
 * plainly, video bytes through relaxed atomics. Bulk copies have a fast path for ranges wholly in
 * RAM.
 */
#include "pc/memory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

namespace pc {
namespace {

constexpr uint32_t kRamBytes = static_cast<uint32_t>(kConventionalEndSegment) << 4;
constexpr uint32_t kMonoBase = static_cast<uint32_t>(kMonochromeSegment) << 4;
constexpr uint32_t kColourBase = static_cast<uint32_t>(kColourSegment) << 4;

struct Memory {
  std::array<uint8_t, kRamBytes> ram{};
  // Video memory is shared with the renderer's thread: every access is a relaxed atomic, which
  // on the PC's own terms is what a byte of dual-ported memory is.
  std::array<uint8_t, kMonochromeWindowBytes> mono{};
  std::array<uint8_t, kColourWindowBytes> colour{};
};

Memory& TheMemory() {
  // Made on first use and kept on the heap, as it holds about 692,000 bytes.
  static const std::unique_ptr<Memory> memory = std::make_unique<Memory>();
  return *memory;
}

// The video byte at a linear address, or nullptr when the address is in neither window.
uint8_t* VideoByte(uint32_t linear) {
  Memory& m = TheMemory();
  // The colour window covers 0xB8000 to 0xBFFFF and the monochrome one 0xB0000 to 0xB0FFF; the gap
  // between them belongs to neither.
  if (linear >= kColourBase && linear < kColourBase + kColourWindowBytes)
    return &m.colour[linear - kColourBase];
  if (linear >= kMonoBase && linear < kMonoBase + kMonochromeWindowBytes)
    return &m.mono[linear - kMonoBase];
  return nullptr;
}

}  // namespace

uint8_t PeekByte(FarPtr p) {
  const uint32_t linear = LinearAddress(p);
  if (linear < kRamBytes) return TheMemory().ram[linear];
  if (uint8_t* v = VideoByte(linear))
    return std::atomic_ref<uint8_t>(*v).load(std::memory_order_relaxed);
  return 0xFF;
}

void PokeByte(FarPtr p, uint8_t value) {
  const uint32_t linear = LinearAddress(p);
  if (linear < kRamBytes) {
    TheMemory().ram[linear] = value;
  } else if (uint8_t* v = VideoByte(linear)) {
    std::atomic_ref<uint8_t>(*v).store(value, std::memory_order_relaxed);
  }
}

uint16_t PeekWord(FarPtr p) {
  // Advance works on the linear address, so a word at 1000:FFFF takes its high byte from 2000:0000
  // instead of wrapping to 1000:0000.
  return static_cast<uint16_t>(PeekByte(p) | (PeekByte(Advance(p, 1)) << 8));
}

void PokeWord(FarPtr p, uint16_t value) {
  PokeByte(p, static_cast<uint8_t>(value));
  PokeByte(Advance(p, 1), static_cast<uint8_t>(value >> 8));
}

void CopyToPc(FarPtr dst, std::span<const uint8_t> src) {
  const uint32_t linear = LinearAddress(dst);
  if (linear + src.size() <= kRamBytes) {
    std::copy(src.begin(), src.end(), TheMemory().ram.begin() + linear);
    return;
  }
  // A range that leaves RAM goes byte by byte, so each byte is routed or dropped on its own.
  for (size_t i = 0; i < src.size(); ++i) PokeByte(Advance(dst, static_cast<uint32_t>(i)), src[i]);
}

void CopyFromPc(std::span<uint8_t> dst, FarPtr src) {
  const uint32_t linear = LinearAddress(src);
  if (linear + dst.size() <= kRamBytes) {
    std::copy_n(TheMemory().ram.begin() + linear, dst.size(), dst.begin());
    return;
  }
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = PeekByte(Advance(src, static_cast<uint32_t>(i)));
}

std::span<uint8_t> RamSpan(FarPtr p, size_t length) {
  const uint32_t linear = LinearAddress(p);
  // Comparing the length with the room left avoids a sum that a huge length could overflow.
  if (linear > kRamBytes || length > kRamBytes - linear) return {};
  return {TheMemory().ram.data() + linear, length};
}

void SnapshotVideo(uint16_t segment, uint32_t offset, std::span<uint8_t> out) {
  const uint32_t base = (static_cast<uint32_t>(segment) << 4) + offset;
  for (size_t i = 0; i < out.size(); ++i) {
    uint8_t* v = VideoByte(base + static_cast<uint32_t>(i));
    // Bytes outside both windows come out as 0 here, not as the 0xFF that PeekByte gives.
    out[i] = v ? std::atomic_ref<uint8_t>(*v).load(std::memory_order_relaxed) : 0;
  }
}

void ResetMemory() {
  Memory& m = TheMemory();
  m.ram.fill(0);
  // The renderer may be reading during a reset, so video bytes are cleared atomically too.
  for (auto& b : m.mono) std::atomic_ref<uint8_t>(b).store(0, std::memory_order_relaxed);
  for (auto& b : m.colour) std::atomic_ref<uint8_t>(b).store(0, std::memory_order_relaxed);
}

}  // namespace pc
