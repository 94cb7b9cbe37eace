/*
 * Draws into the simulated PC's video memory and checks the cells, addresses and cursor that
 * result. The display kind found by DetectDisplay selects the segment and which attribute of a
 * pair is used, so it has to run after each boot and before any drawing. Drawing calls add the
 * origin to their coordinates, while CellAddress and ClearPage work from the corner of the page.
 */
#include "screen/video.h"

#include <gtest/gtest.h>

#include "pc/bios_data.h"
#include "pc/memory.h"
#include "pc/sim/simulated_pc.h"
#include "pc/video_bios.h"
#include "support/fresh_program.h"

namespace {

using namespace screen;
using pc::sim::AttributeAt;
using pc::sim::CharacterAt;

class VideoTest : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    DetectDisplay();
    ClearPage(0);
  }
};

TEST_F(VideoTest, CellAddressesFollowThePageStride) {
  struct Case {
    uint8_t column, row, page;
    uint16_t offset;
  };
  // The offset is page * 4096 + row * 160 + column * 2: cell (79, 24) gives 3840 + 158 = 3998.
  const Case cases[] = {{0, 0, 0, 0},
                        {79, 24, 0, 3998},
                        {0, 0, 1, 4096},
                        {1, 1, 0, 162},
                        {80, 0, 0, 160}};  // a column beyond 79 lands in the next row
  for (const Case& c : cases) {
    const pc::FarPtr p = CellAddress(c.column, c.row, c.page);
    EXPECT_EQ(p.segment, 0xB800);
    EXPECT_EQ(p.offset, c.offset) << int(c.column) << "," << int(c.row) << "," << int(c.page);
  }
}

TEST_F(VideoTest, MonochromeUsesTheSecondAttributeAtB000) {
  pc::MachineConfig mono = testing_support::TestMachine();
  mono.equipment = pc::kEquipmentMonochrome;
  Boot(mono);
  DetectDisplay();
  EXPECT_EQ(Display(), DisplayKind::kMonochrome);
  EXPECT_EQ(CellAddress(0, 0, 0).segment, 0xB000);
  FillRun(3, 2, 'A', {0x1E, 0x70}, 0, 2);
  // A cell is one word with the character in the low byte and the attribute in the high byte, so
  // 'A' with 0x70 reads as 0x7041.
  EXPECT_EQ(pc::PeekWord({0xB000, 2 * 160 + 6}), 0x7041);
  EXPECT_EQ(pc::PeekWord({0xB800, 2 * 160 + 6}), 0);  // nothing went to the colour window
}

TEST_F(VideoTest, TheOriginMovesDrawingButNotCellAddressesOrClearPage) {
  SetOrigin(10, 5);
  FillRun(0, 0, '#', {0x1E, 0x0F}, 0, 1);
  EXPECT_EQ(CharacterAt(10, 5), '#');
  EXPECT_EQ(AttributeAt(10, 5), 0x1E);
  EXPECT_EQ(CellAddress(0, 0, 0).offset, 0);
  ClearPage(0);
  EXPECT_EQ(CharacterAt(0, 0), ' ');
  EXPECT_EQ(AttributeAt(0, 0), 0x07);
  EXPECT_EQ(CharacterAt(10, 5), ' ');
  EXPECT_EQ(OriginWord(), 0x050A);
}

TEST_F(VideoTest, EmptyRectanglesDrawNothingAndPaintKeepsCharacters) {
  FillRun(0, 0, 'Z', {0x1E, 0x0F}, 0, 10);
  ClearRect(0, 0, 0, 3, {0x4E, 0x0F}, 0);
  ClearRect(0, 0, 3, 0, {0x4E, 0x0F}, 0);
  FillRun(0, 1, 'Z', {0x1E, 0x0F}, 0, 0);
  EXPECT_EQ(CharacterAt(0, 0), 'Z');
  EXPECT_EQ(CharacterAt(0, 1), ' ');
  // Three cells from column 2 are painted, 2 to 4, and column 5 must keep its old attribute.
  PaintRect(2, 0, 3, 1, {0x4F, 0x70}, 0);
  for (int c = 2; c < 5; ++c) {
    EXPECT_EQ(CharacterAt(c, 0), 'Z');
    EXPECT_EQ(AttributeAt(c, 0), 0x4F);
  }
  EXPECT_EQ(AttributeAt(5, 0), 0x1E);
}

TEST_F(VideoTest, DrawingFarOffTheScreenStaysInsideVideoMemory) {
  // Past the colour window lies nothing: the writes are dropped, and RAM is untouched.
  pc::PokeByte({0x9000, 0}, 0x5A);
  SetOrigin(250, 250);
  // The first cell alone would be at 7 * 4096 + 250 * 160 + 250 * 2 = 69,172, beyond both the 32
  // KB window and a 16-bit offset.
  ClearRect(0, 0, 200, 200, {0x1E, 0x0F}, 7);
  EXPECT_EQ(pc::PeekByte({0xC000, 0}), 0xFF);
  EXPECT_EQ(pc::PeekByte({0x9000, 0}), 0x5A);
}

TEST_F(VideoTest, ScreenShutdownClearsHomesTheCursorAndEndsThroughDos) {
  SetOrigin(4, 4);
  FillRun(0, 0, 'Q', {0x1E, 0x0F}, 0, 5);
  pc::video::SetCursorPosition(0, 30, 20);
  // ScreenShutdown ends the program instead of returning, so it runs inside Run, which gives back
  // an exit code.
  const auto code = pc::sim::Run([] { ScreenShutdown(); });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(CharacterAt(4, 4), ' ');
  EXPECT_EQ(AttributeAt(4, 4), 0x07);
  EXPECT_EQ(AttributeAt(79, 24), 0x07);
  const pc::video::CursorState c = pc::video::ReadCursor(0);
  EXPECT_EQ(c.column, 0);
  EXPECT_EQ(c.row, 0);
  EXPECT_EQ(c.shape, kDosCursorShape);
  EXPECT_EQ(Origin().column, 0);
  EXPECT_EQ(pc_.DosCalls(0x4C), 1);
}

}  // namespace
