#include "screen/lines.h"

#include <array>

#include "pc/memory.h"

namespace screen {
namespace {

// A character of the other direction that a line may run over, and what the line writes there
// at its first cell, in between, and at its last cell.
struct Crossing {
  uint8_t crossed;
  uint8_t start;
  uint8_t middle;
  uint8_t end;
};

struct LineShape {
  LineKind kind;
  uint8_t line_character;
  uint32_t step_bytes;
  std::array<Crossing, 2> crossings;
};

// A junction takes the style of the line crossed at the ends; in the middle a double line on
// either side gives the double cross.
// Ref: box-drawing characters of code pages 437 and 850 (same codes in both).
// clang-format off
constexpr std::array<LineShape, 4> kLineShapes = {{
  //  kind     line  step  crossed start middle end    crossed start middle end
  {kLineHS,    0xC4,    2, {{{0xB3, 0xC3, 0xC5, 0xB4}, {0xBA, 0xCC, 0xCE, 0xB9}}}},
  {kLineHD,    0xCD,    2, {{{0xBA, 0xCC, 0xCE, 0xB9}, {0xB3, 0xC3, 0xCE, 0xB4}}}},
  {kLineVS,    0xB3,  160, {{{0xC4, 0xC2, 0xC5, 0xC1}, {0xCD, 0xCB, 0xCE, 0xCA}}}},
  {kLineVD,    0xBA,  160, {{{0xCD, 0xCB, 0xCE, 0xCA}, {0xC4, 0xC2, 0xCE, 0xC1}}}},
}};

struct Corners {
  uint8_t top_left;
  uint8_t top_right;
  uint8_t bottom_right;
  uint8_t bottom_left;
};
constexpr Corners kSingleCorners{0xDA, 0xBF, 0xD9, 0xC0};
constexpr Corners kDoubleCorners{0xC9, 0xBB, 0xBC, 0xC8};
// clang-format on

const LineShape* ShapeOf(LineKind kind) {
  for (const LineShape& shape : kLineShapes)
    if (shape.kind.direction == kind.direction && shape.kind.style == kind.style) return &shape;
  return nullptr;
}

enum class Place { kStart, kMiddle, kEnd };

// Length 1 is all middle; length 2 is middle then end; longer lines start, run and end.
Place PlaceOf(uint32_t index, uint8_t length) {
  if (length == 1) return Place::kMiddle;
  if (index + 1 == length) return Place::kEnd;
  if (index == 0 && length >= 3) return Place::kStart;
  return Place::kMiddle;
}

uint8_t JunctionOf(const Crossing& c, Place place) {
  switch (place) {
    case Place::kStart: return c.start;
    case Place::kMiddle: return c.middle;
    case Place::kEnd: return c.end;
  }
  return c.middle;
}

uint8_t CharacterOver(const LineShape& shape, uint8_t under, Place place) {
  for (const Crossing& c : shape.crossings)
    if (c.crossed == under) return JunctionOf(c, place);
  return shape.line_character;
}

uint8_t EdgeLength(uint8_t size) { return size >= 2 ? static_cast<uint8_t>(size - 2) : 0; }

void Corner(uint8_t column, uint8_t row, uint8_t character, AttributePair attributes,
            uint8_t page) {
  FillRun(column, row, character, attributes, page, 1);
}

}  // namespace

void DrawLine(uint8_t column, uint8_t row, LineKind kind, uint8_t length, AttributePair attributes,
              uint8_t page) {
  const LineShape* shape = ShapeOf(kind);
  if (length == 0 || shape == nullptr) return;
  const uint8_t attribute = Pick(attributes);
  const pc::FarPtr first = OriginCell(column, row, page);
  for (uint32_t i = 0; i < length; ++i) {
    const pc::FarPtr cell = pc::Advance(first, i * shape->step_bytes);
    const uint8_t character = CharacterOver(*shape, pc::PeekByte(cell), PlaceOf(i, length));
    pc::PokeWord(cell, static_cast<uint16_t>(character | (attribute << 8)));
  }
}

void DrawFrame(uint8_t column, uint8_t row, uint8_t style, uint8_t width, uint8_t height,
               AttributePair attributes, uint8_t page, FrameFill fill) {
  const uint16_t saved_origin = OriginWord();
  const ScreenOrigin o = Origin();
  SetOrigin(static_cast<uint8_t>(o.column + column), static_cast<uint8_t>(o.row + row));
  if (fill == FrameFill::kFilled) ClearRect(0, 0, width, height, attributes, page);

  const LineKind across{'H', style};
  const LineKind down{'V', style};
  const auto right = static_cast<uint8_t>(width == 0 ? 0 : width - 1);
  const auto bottom = static_cast<uint8_t>(height == 0 ? 0 : height - 1);
  DrawLine(1, 0, across, EdgeLength(width), attributes, page);
  DrawLine(0, 1, down, EdgeLength(height), attributes, page);
  DrawLine(right, 1, down, EdgeLength(height), attributes, page);
  DrawLine(1, bottom, across, EdgeLength(width), attributes, page);

  const Corners& c = style == kFrameSingle ? kSingleCorners : kDoubleCorners;
  Corner(0, 0, c.top_left, attributes, page);
  Corner(right, 0, c.top_right, attributes, page);
  Corner(right, bottom, c.bottom_right, attributes, page);
  Corner(0, bottom, c.bottom_left, attributes, page);
  SetOriginWord(saved_origin);
}

}  // namespace screen
