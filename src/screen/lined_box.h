#pragma once
// A framed box with a table of dividing lines inside it, joined to the frame and to each other.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/lines.h"
#include "screen/video.h"

namespace screen {

// One line of a table: five bytes, column and row relative to the box, the kind's two
// characters, the length. A table ends with the byte 0xFF where the next record would begin.
struct LineRecord {
  uint8_t column;
  uint8_t row;
  LineKind kind;
  uint8_t length;
};
inline constexpr size_t kLineRecordBytes = 5;
inline constexpr uint8_t kLineTableEnd = 0xFF;

// The bytes of a table of N records with its end byte.
template <size_t N>
using LineTable = std::array<uint8_t, N * kLineRecordBytes + 1>;

template <size_t N>
constexpr LineTable<N> MakeLineTable(const std::array<LineRecord, N>& records) {
  LineTable<N> table{};
  for (size_t i = 0; i < N; ++i) {
    const LineRecord& r = records[i];
    const size_t at = i * kLineRecordBytes;
    table[at] = r.column;
    table[at + 1] = r.row;
    table[at + 2] = r.kind.direction;
    table[at + 3] = r.kind.style;
    table[at + 4] = r.length;
  }
  table[N * kLineRecordBytes] = kLineTableEnd;
  return table;
}

// The frame at origin + (column, row), filled, then every record of the table with DrawLine,
// relative to the box. The table is read up to its end byte and never past its last byte.
void DrawLinedBox(uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                  AttributePair attributes, uint8_t page, uint8_t style,
                  std::span<const uint8_t> line_table);

}  // namespace screen
