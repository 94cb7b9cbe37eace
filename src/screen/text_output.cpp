/*
 * Writes texts and numbers as character and attribute words straight into video memory. Numbers
 * are first turned into text in a local buffer, justified there if asked, and then passed to
 * PrintText, which does the drawing. The 16-bit and 8-bit variants just widen their value and hand
 * it on. Positions are relative to the shared origin, and the attribute is picked once per call
 * for the display in use.
 */
#include "screen/text_output.h"

#include <array>

#include "dos/strings.h"
#include "pc/memory.h"

namespace screen {
namespace {

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLibraryPage = 0;  // the page of the number fields
constexpr uint8_t kWidestFieldOnScreen = 80;

// The write position as the offset register held it: 16 bits within the video segment.
struct Writer {
  uint16_t offset;
  uint16_t line_start;  // column 0 of the row where the output started
  uint8_t attribute;

  void Put(uint8_t character) {
    pc::PokeWord({VideoSegment(), offset}, static_cast<uint16_t>(character | (attribute << 8)));
    offset = static_cast<uint16_t>(offset + 2);
  }
};

// A number's text: wide enough for any width a caller can pass and for its justification.
using NumberText = std::array<uint8_t, 256>;

void Justify(NumberText& text, uint8_t width, bool centred) {
  if (centred)
    dos::CenterText(text, width);
  else
    dos::RightAlign(text, width);
}

}  // namespace

void PrintText(uint8_t column, uint8_t row, const uint8_t* text, AttributePair attributes,
               uint8_t page, uint8_t field_length) {
  const pc::FarPtr start = OriginCell(column, row, page);
  const ScreenOrigin o = Origin();
  // Built without the origin's column, because a carriage return goes to the left edge of the
  // screen; the origin's row still counts.
  const pc::FarPtr line = CellAddress(0, static_cast<uint8_t>(o.row + row), page);
  Writer w{start.offset, line.offset, Pick(attributes)};
  const int count = field_length == 0 ? 255 : field_length;
  for (int i = 0; i < count; ++i) {
    const uint8_t byte = text[i];
    switch (byte) {
      case kBackspace:
        // At offset 0 there is no cell before this one, and stepping back would wrap to the end of
        // the segment.
        if (w.offset >= 2) w.offset = static_cast<uint16_t>(w.offset - 2);
        break;
      case kLineFeed: w.offset = static_cast<uint16_t>(w.offset + kRowBytes); break;
      case kCarriageReturn: w.offset = w.line_start; break;
      case 0:
        if (field_length == 0) return;
        // Goes on with the same i, so the field is filled exactly: "AB" in a field of 5 meets its
        // 0 at i = 2 and gets three blanks.
        for (; i < count; ++i) w.Put(kBlank);
        return;
      default: w.Put(byte);
    }
  }
}

void PrintNumber(uint32_t value, uint8_t column, uint8_t row, AttributePair attributes,
                 uint8_t page, uint8_t width, uint16_t flags) {
  NumberText text{};
  // The two bytes of flags act independently: 0x55AA groups and right-justifies, 0x5500
  // right-justifies a plain number. A grouped conversion takes no width, which then matters for
  // justification alone.
  if ((flags & 0xFF) == kGroupThousands)
    dos::NumberWithThousands(value, text);
  else
    dos::NumberToText(value, width, text);
  const auto justification = static_cast<uint8_t>(flags >> 8);
  if (justification == (kJustifyRight >> 8) || justification == (kJustifyCentre >> 8))
    Justify(text, width, justification == (kJustifyCentre >> 8));
  PrintText(column, row, text.data(), attributes, page, 0);
}

void PrintNumberField(uint32_t value, uint8_t column, uint8_t row, AttributePair attributes,
                      uint8_t width, uint16_t justification, uint8_t grouping) {
  NumberText text{};
  if (grouping == kGroupingDot)
    dos::NumberWithThousands(value, text);
  else
    dos::NumberToText(value, 0, text);
  if (width > kWidestFieldOnScreen) {
    // With the text's own length as the field, PrintText neither cuts nor pads.
    width = static_cast<uint8_t>(dos::StringLength(text.data()));
  } else if (justification != kFieldUnjustified) {
    Justify(text, width, justification == kFieldCentred);
  }
  // A width of 0 reaches PrintText as no field, so it prints up to the text's 0.
  PrintText(column, row, text.data(), attributes, kLibraryPage, width);
}

void PrintNumber16(uint16_t value, uint8_t column, uint8_t row, AttributePair attributes,
                   uint8_t width, uint16_t justification, uint8_t grouping) {
  PrintNumberField(value, column, row, attributes, width, justification, grouping);
}

void PrintNumber8(uint8_t value, uint8_t column, uint8_t row, AttributePair attributes,
                  uint8_t width, uint16_t justification, uint8_t grouping) {
  PrintNumber16(value, column, row, attributes, width, justification, grouping);
}

}  // namespace screen
