#pragma once
// The PC's first megabyte: conventional memory, the two text-mode video windows, and the far
// pointers that address them. Every access is checked: a read outside what exists gives 0xFF and a
// write there is dropped, as on a bus with nothing behind the address.
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

constexpr uint32_t LinearAddress(FarPtr p) {
  return (static_cast<uint32_t>(p.segment) << 4) + p.offset;
}
constexpr FarPtr Advance(FarPtr p, uint32_t bytes) {
  const uint32_t linear = LinearAddress(p) + bytes;
  return {static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF)};
}

// Segments of the regions.
inline constexpr uint16_t kConventionalEndSegment = 0xA000;  // 640 KB of RAM below it
inline constexpr uint16_t kMonochromeSegment = 0xB000;
inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr uint32_t kMonochromeWindowBytes = 4096;
inline constexpr uint32_t kColourWindowBytes = 8 * 4096;

uint8_t PeekByte(FarPtr p);
void PokeByte(FarPtr p, uint8_t value);
uint16_t PeekWord(FarPtr p);  // little-endian
void PokeWord(FarPtr p, uint16_t value);

// Bulk copies between host buffers and PC memory, byte by byte through the checks above.
void CopyToPc(FarPtr dst, std::span<const uint8_t> src);
void CopyFromPc(std::span<uint8_t> dst, FarPtr src);

// Conventional memory seen directly, for the program's buffers: the whole range must lie in RAM
// below 640 KB, else the span is empty. Video memory is never handed out this way: the renderer
// reads it from another thread, so it is only reached through the calls above.
std::span<uint8_t> RamSpan(FarPtr p, size_t length);

// A copy of the video window at its segment (0xB000 or 0xB800), for the renderer. Reads are
// atomic per byte, so the renderer may take it while the program or the timer hook draws.
void SnapshotVideo(uint16_t segment, uint32_t offset, std::span<uint8_t> out);

// Back to power-on: all RAM and video memory zero.
void ResetMemory();

}  // namespace pc
