/*
 * Copies character and attribute cells from video memory into DOS memory blocks and back. The
 * handle given out is the block's segment, and restoring frees the block, so a handle serves for
 * one restore. A page is stored as bare cells, while a rectangle starts with a small header that
 * lets it be restored from the handle alone. Outcomes are reported through the shared
 * dos::ResultStatus.
 */
#include "screen/saved_areas.h"

#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "pc/memory.h"
#include "pc/video_bios.h"
#include "screen/video.h"

namespace screen {
namespace {

constexpr uint32_t kPageCells = kColumns * kRows;
// Five fields and a spare byte; the cells start at offset 6.
constexpr uint32_t kRegionHeaderBytes = 6;

struct RegionHeader {
  uint8_t column;
  uint8_t row;
  uint8_t width;
  uint8_t height;
  uint8_t page;
};

// A block of `bytes`. The largest rectangle (255 x 255 cells) needs more than a 16-bit byte
// count holds, so such a request is made in paragraphs: the block is never smaller than the copy.
bool AllocateBlock(uint32_t bytes, uint16_t& segment) {
  if (bytes <= 0xFFFF) {
    pc::FarPtr block{};
    if (!dos::AllocateBytes(static_cast<uint16_t>(bytes), block)) return false;
    segment = block.segment;
    return true;
  }
  // This path leaves ResultStatus as it was; the callers set it themselves from the returned bool.
  const uint16_t status = dos::ResultStatus;
  segment = dos::AllocateParagraphs(dos::ParagraphsFor(bytes));
  dos::ResultStatus = status;
  return segment != 0;
}

// Copies `cells` cells between video memory and a block, one word each.
void CopyCells(pc::FarPtr from, pc::FarPtr to, uint32_t cells) {
  for (uint32_t i = 0; i < cells; ++i)
    pc::PokeWord(pc::Advance(to, i * 2), pc::PeekWord(pc::Advance(from, i * 2)));
}

void ReleaseBlock(uint16_t segment) { dos::FreeBlock(segment); }

}  // namespace

ScreenHandle SaveScreen(uint8_t page) {
  uint16_t segment = 0;
  if (!AllocateBlock(kPageCells * 2, segment)) {
    dos::ResultStatus = dos::kStatusFailure;
    return 0;
  }
  CopyCells(CellAddress(0, 0, page), {segment, 0}, kPageCells);
  dos::ResultStatus = dos::kStatusSuccess;
  return segment;
}

void RestoreScreen(ScreenHandle handle) {
  if (handle == 0) {
    dos::ResultStatus = dos::kStatusFailure;
    return;
  }
  HideCursor();
  CopyCells({handle, 0}, CellAddress(0, 0, pc::video::ActivePage()), kPageCells);
  ReleaseBlock(handle);
}

RegionHandle SaveRegion(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t page) {
  const ScreenOrigin o = Origin();
  // The origin is added once, here. Later addresses come from CellAddress, since OriginCell would
  // add it again.
  const RegionHeader header{static_cast<uint8_t>(o.column + column),
                            static_cast<uint8_t>(o.row + row), width, height, page};
  uint16_t segment = 0;
  // A 10 by 5 area takes 10 * 5 * 2 + 6 = 106 bytes; a width or height of 0 still gets a block for
  // the header.
  if (!AllocateBlock(uint32_t{width} * height * 2 + kRegionHeaderBytes, segment)) {
    dos::ResultStatus = dos::kStatusFailure;
    return 0;
  }
  const pc::FarPtr block{segment, 0};
  const uint8_t bytes[kRegionHeaderBytes] = {header.column, header.row,  header.width,
                                             header.height, header.page, 0};
  for (uint32_t i = 0; i < kRegionHeaderBytes; ++i) pc::PokeByte(pc::Advance(block, i), bytes[i]);
  for (uint32_t r = 0; r < height; ++r) {
    const pc::FarPtr source =
        pc::Advance(CellAddress(header.column, header.row, page), r * kRowBytes);
    // Rows lie without gaps in the block though they are kRowBytes apart on screen: with width 10,
    // row 3 starts at 6 + 3 * 10 * 2 = 66.
    CopyCells(source, pc::Advance(block, kRegionHeaderBytes + r * width * 2), width);
  }
  dos::ResultStatus = dos::kStatusSuccess;
  return segment;
}

void RestoreRegion(RegionHandle handle) {
  if (handle == 0) {
    dos::ResultStatus = dos::kStatusFailure;
    return;
  }
  const pc::FarPtr block{handle, 0};
  auto at = [&](uint32_t i) { return pc::PeekByte(pc::Advance(block, i)); };
  const RegionHeader header{at(0), at(1), at(2), at(3), at(4)};
  for (uint32_t r = 0; r < header.height; ++r) {
    const pc::FarPtr target =
        pc::Advance(CellAddress(header.column, header.row, header.page), r * kRowBytes);
    CopyCells(pc::Advance(block, kRegionHeaderBytes + r * header.width * 2), target, header.width);
  }
  // The header and cells are read from the block, so it is freed only after the last row.
  ReleaseBlock(handle);
}

}  // namespace screen
