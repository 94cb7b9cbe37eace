#pragma once
// Single and double box-drawing lines that join the lines they run over, and framed boxes.
#include <cstdint>

#include "screen/video.h"

namespace screen {

// A line's kind as two characters: 'H' (to the right) or 'V' (downwards), then 'S' (single) or
// 'D' (double). Callers build it from the direction and a frame style.
struct LineKind {
  uint8_t direction;
  uint8_t style;
};
inline constexpr LineKind kLineHS{'H', 'S'};
inline constexpr LineKind kLineHD{'H', 'D'};
inline constexpr LineKind kLineVS{'V', 'S'};
inline constexpr LineKind kLineVD{'V', 'D'};

// 'S' frames are single; any other byte gives double corners (and edges only for 'D').
inline constexpr uint8_t kFrameSingle = 'S';
inline constexpr uint8_t kFrameDouble = 'D';

enum class FrameFill : uint8_t { kFilled, kFrameOnly };

// A line of `length` cells from origin + (column, row). Where it runs over a line of the other
// direction it writes the junction: start, middle or end by the cell's place in the line. A kind
// that is not one of the four codes draws nothing.
void DrawLine(uint8_t column, uint8_t row, LineKind kind, uint8_t length, AttributePair attributes,
              uint8_t page);

// A framed box with its top-left corner at origin + (column, row), width and height counting the
// frame. Filled with blanks first unless told otherwise; the edges follow the junction rule, the
// corners are written plainly. The origin is as it was afterwards.
void DrawFrame(uint8_t column, uint8_t row, uint8_t style, uint8_t width, uint8_t height,
               AttributePair attributes, uint8_t page, FrameFill fill = FrameFill::kFilled);

}  // namespace screen
