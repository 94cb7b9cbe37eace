/*
 * Checks that parts of the screen, or all of it, can be kept in DOS memory and put back. Saving
 * returns a handle, the segment of the block, or 0 when there is no memory; restoring copies the
 * cells back and then frees the block, so a handle serves once. Success or failure is reported
 * through the shared dos::ResultStatus, which tests set to success beforehand where they expect a
 * failure. The fixture paints a pattern first, so that the cells have contents worth comparing.
 */
#include "screen/saved_areas.h"

#include <gtest/gtest.h>

#include "dos/result_status.h"
#include "pc/dos_errors.h"
#include "pc/dos_memory.h"
#include "pc/sim/simulated_pc.h"
#include "pc/video_bios.h"
#include "screen/video.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using testing_support::DescribeDifference;
using testing_support::TakeSnapshot;

class SavedAreas : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    testing_support::PaintPattern();
  }
  // What a cell held before anything was drawn over it.
  static uint16_t CellWord(int column, int row) {
    // Same layout as text video memory: character in the low byte, attribute in the high byte.
    return static_cast<uint16_t>(pc::sim::CharacterAt(column, row) |
                                 (pc::sim::AttributeAt(column, row) << 8));
  }
};

// Wherever the origin stands when the region comes back, it lands where it was taken.
TEST_F(SavedAreas, RegionComesBackAtItsAbsolutePlaceWhateverTheOrigin) {
  struct Case {
    uint8_t origin_column;
    uint8_t origin_row;
  };
  // The last origin is the largest that two bytes can hold, far outside the screen.
  for (const Case origin_at_restore : {Case{0, 0}, Case{10, 5}, Case{60, 20}, Case{255, 255}}) {
    // Each round needs the pattern again, because the previous one cleared all but the restored
    // cells.
    testing_support::PaintPattern();
    const uint16_t corner = CellWord(12, 8);
    const uint16_t last = CellWord(13, 10);
    screen::SetOrigin(10, 5);
    // Origin 10, 5 plus 2, 3 gives screen cell 12, 8; two columns by three rows end at 13, 10, the
    // two corners read above.
    const screen::RegionHandle handle = screen::SaveRegion(2, 3, 2, 3, 0);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(dos::ResultStatus, dos::kStatusSuccess);
    // The clearing is relative to the origin as well, so the origin must be 0, 0 for it to cover
    // the whole screen.
    screen::SetOrigin(0, 0);
    screen::ClearRect(0, 0, 80, 25, {0x11, 0x0F}, 0);
    screen::SetOrigin(origin_at_restore.origin_column, origin_at_restore.origin_row);
    screen::RestoreRegion(handle);
    EXPECT_EQ(dos::ResultStatus, dos::kStatusSuccess);
    EXPECT_EQ(CellWord(12, 8), corner);
    EXPECT_EQ(CellWord(13, 10), last);
    // 0x1120 is a blank (0x20) with attribute 0x11, as the clearing left it: the restore must not
    // touch the neighbours.
    EXPECT_EQ(CellWord(11, 8), 0x1120) << "a cell left of the region";
    EXPECT_EQ(CellWord(14, 8), 0x1120) << "a cell right of the region";
    EXPECT_EQ(CellWord(12, 11), 0x1120) << "a cell below the region";
    EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0) << "the block is freed by the restore";
    screen::SetOrigin(0, 0);
  }
}

TEST_F(SavedAreas, RegionBlockHoldsHeaderAndCells) {
  screen::SetOrigin(10, 5);
  const screen::RegionHandle handle = screen::SaveRegion(2, 3, 4, 2, 0);
  ASSERT_NE(handle, 0);
  const pc::FarPtr block{handle, 0};
  // The header stores the absolute column and row, 10 + 2 and 5 + 3, which is why a later origin
  // has no effect; width and height follow.
  EXPECT_EQ(pc::PeekByte(block), 12);
  EXPECT_EQ(pc::PeekByte(pc::Advance(block, 1)), 8);
  EXPECT_EQ(pc::PeekByte(pc::Advance(block, 2)), 4);
  EXPECT_EQ(pc::PeekByte(pc::Advance(block, 3)), 2);
  EXPECT_EQ(pc::PeekByte(pc::Advance(block, 4)), 0);
  EXPECT_EQ(pc::PeekWord(pc::Advance(block, 6)), CellWord(12, 8));
  // The cells start at byte 6, row after row without gaps: a row of 4 cells takes 8 bytes, so the
  // second starts at byte 14.
  EXPECT_EQ(pc::PeekWord(pc::Advance(block, 6 + 4 * 2)), CellWord(12, 9)) << "second row";
  // A paragraph is 16 bytes, so 22 bytes are rounded up to 2.
  EXPECT_EQ(pc::dos::BlockParagraphs(handle), 2) << "4 x 2 x 2 + 6 bytes = 22 bytes";
}

TEST_F(SavedAreas, HandleZeroChangesNothingAndReportsFailure) {
  const auto before = TakeSnapshot();
  // Set to success first, so that the failure seen afterwards must come from the call.
  dos::ResultStatus = dos::kStatusSuccess;
  screen::RestoreRegion(0);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  dos::ResultStatus = dos::kStatusSuccess;
  screen::RestoreScreen(0);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  const auto after = TakeSnapshot();
  EXPECT_EQ(after, before) << DescribeDifference(before, after);
}

TEST_F(SavedAreas, WholeScreenComesBackWithTheCursorHidden) {
  const auto before = TakeSnapshot();
  const screen::ScreenHandle handle = screen::SaveScreen(0);
  ASSERT_NE(handle, 0);
  // 80 x 25 cells of 2 bytes are 4000 bytes, exactly 250 paragraphs: unlike a region, a whole
  // screen has no header.
  EXPECT_EQ(pc::dos::BlockParagraphs(handle), 250);
  screen::ClearPage(0);
  screen::RestoreScreen(handle);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusSuccess);
  const auto after = TakeSnapshot();
  // Only the page is compared, since the cursor is meant to differ: it comes back switched off.
  EXPECT_EQ(after.page, before.page);
  EXPECT_EQ(after.cursor_shape & pc::video::kCursorOffBit, pc::video::kCursorOffBit);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

TEST_F(SavedAreas, ReleaseRefusedAfterTheCellsAreBack) {
  const screen::RegionHandle handle = screen::SaveRegion(0, 0, 3, 1, 0);
  const uint16_t first = CellWord(0, 0);
  screen::ClearPage(0);
  // DOS function 49h releases a memory block. The fault is set after the save, so that it strikes
  // the release inside RestoreRegion.
  pc_.InjectFault(pc::sim::OnNextCall(0x49, pc::dos::kInvalidBlock));
  screen::RestoreRegion(handle);
  // A failure status therefore does not mean that the screen was left as it was: the cells are
  // copied before the release is tried.
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  EXPECT_EQ(CellWord(0, 0), first);
}

// The largest rectangle needs more bytes than a 16-bit count holds: its block must still be big
// enough for every cell, or the copy would run over the blocks behind it.
TEST_F(SavedAreas, LargestRegionGetsABlockLargeEnoughForAllItsCells) {
  const screen::RegionHandle handle = screen::SaveRegion(0, 0, 255, 255, 0);
  ASSERT_NE(handle, 0);
  // 255 x 255 x 2 + 6 is 130,056 bytes, or 8129 paragraphs. Cut to 16 bits it would be 64,520, and
  // the block about half the size needed.
  EXPECT_GE(pc::dos::BlockParagraphs(handle) * 16u, 255u * 255u * 2u + 6u);
  screen::RestoreRegion(handle);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusSuccess);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

TEST_F(SavedAreas, NoMemoryGivesHandleZeroAndStatusOne) {
  // With the largest free block taken, both kinds of save must fail, the small region as well as
  // the 4000-byte screen.
  pc::dos::AllocateMemory(pc::dos::LargestFreeBlock());
  dos::ResultStatus = dos::kStatusSuccess;
  EXPECT_EQ(screen::SaveRegion(0, 0, 3, 3, 0), 0);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  dos::ResultStatus = dos::kStatusSuccess;
  EXPECT_EQ(screen::SaveScreen(0), 0);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
}

}  // namespace
