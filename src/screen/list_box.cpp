/*
 * Shows one framed list at a time and puts the screen back when it closes. Opening closes any
 * earlier box, saves the area, then lays down frame, title, texts and highlight in that order,
 * each step drawing over the one before. The handle in open_box links the two calls: closing
 * restores through it and sets it to 0, so a second close does nothing.
 */
#include "screen/list_box.h"

#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace screen {
namespace {

constexpr auto kTitle = " AYUDA "_cp850;
constexpr AttributePair kTitleAttributes{0x24, 0x0F};
constexpr uint8_t kMonoText = 0x0F;
constexpr uint8_t kMonoAlternate = 0x07;
constexpr uint8_t kMonoHighlight = 0x70;

// Invariant: not 0 exactly while a box is open and its area is held here.
RegionHandle open_box = 0;

// The guard stops the byte from wrapping: a height of 5 gives 3 lines, while 1 gives 0 instead of
// 255.
uint8_t Inner(uint8_t size) { return size >= 2 ? static_cast<uint8_t>(size - 2) : 0; }

void DrawLines(const ListBoxDescriptor& d) {
  const uint8_t shown = Inner(d.height);
  const AttributePair text{d.text_attribute, kMonoText};
  if (shown > 0 && Inner(d.width) > 0)
    PaintRect(static_cast<uint8_t>(d.column + 1), static_cast<uint8_t>(d.row + 1), Inner(d.width),
              shown, text, d.page);
  for (uint8_t i = 0; i < shown && i < d.lines.size(); ++i) {
    const ListBoxLine& line = d.lines[i];
    const auto column = static_cast<uint8_t>(d.column + 1);
    const auto row = static_cast<uint8_t>(d.row + 1 + i);
    const bool alternate = (line.flags & kListLineAlternate) != 0;
    const AttributePair look =
        alternate ? AttributePair{d.alternate_attribute, kMonoAlternate} : text;
    if (line.text != nullptr) PrintText(column, row, line.text, look, d.page);
    // Written after the text so that it replaces the first character, in the plain text colour
    // even on an alternate line.
    if (line.marker != 0) FillRun(column, row, line.marker, text, d.page, 1);
  }
  // Painted last because PaintRect changes attributes alone and leaves the characters readable.
  // With the box at row 5, item 2 lands on row 8.
  if (Inner(d.width) > 0)
    PaintRect(static_cast<uint8_t>(d.column + 1), static_cast<uint8_t>(d.row + 1 + d.current_item),
              Inner(d.width), 1, {d.highlight_attribute, kMonoHighlight}, d.page);
}

}  // namespace

void OpenListBox(ListBoxDescriptor& descriptor, uint8_t column, uint8_t row, uint8_t page) {
  CloseListBox();
  descriptor.column = column;
  descriptor.row = row;
  descriptor.page = page;
  open_box = SaveRegion(column, row, descriptor.width, descriptor.height, page);
  descriptor.saved_area = open_box;
  DrawFrame(column, row, kFrameSingle, descriptor.width, descriptor.height,
            {descriptor.frame_attribute, kMonoText}, page);
  PrintText(static_cast<uint8_t>(column + 4), row, kTitle.data(), kTitleAttributes, 0);
  DrawLines(descriptor);
}

void CloseListBox() {
  if (open_box == 0) return;
  RestoreRegion(open_box);
  open_box = 0;
}

// Forgets the handle without restoring the screen or freeing the block.
void ResetListBox() { open_box = 0; }

}  // namespace screen
