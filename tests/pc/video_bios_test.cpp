/*
 * Checks the video calls by writing cells straight into colour memory and reading them back after
 * a scroll or a cursor move. A cell is a word with the attribute in its high byte, and a row takes
 * 160 bytes.
 */
#include "pc/video_bios.h"

#include <gtest/gtest.h>

#include "pc/memory.h"
#include "pc/sim/simulated_pc.h"
#include "support/fresh_program.h"

namespace {

using namespace pc::video;

class VideoBiosTest : public testing_support::FreshProgram {};

TEST_F(VideoBiosTest, ScrollClearsTheWindowClippedToTheScreen) {
  // Fills 4096 bytes although 25 rows take only 4000, so the cells beyond the screen can show
  // whether the scroll overran.
  for (int i = 0; i < 4096; i += 2) pc::PokeWord({0xB800, uint16_t(i)}, 0x1E41);
  ScrollUp(0, 0x0F, 0, 0, 50, 79);  // rows past 24 are clipped, as the BIOS does
  EXPECT_EQ(pc::PeekWord({0xB800, 0}), 0x0F20);
  EXPECT_EQ(pc::PeekWord({0xB800, 3998}), 0x0F20);
  EXPECT_EQ(pc::PeekWord({0xB800, 4000}), 0x1E41);  // the off-screen part of the page stays
}

TEST_F(VideoBiosTest, ScrollByLinesMovesRowsUp) {
  pc::PokeWord({0xB800, 160 * 3}, 0x1E33);  // '3' at row 3
  ScrollUp(2, 0x07, 1, 0, 3, 79);
  EXPECT_EQ(pc::PeekWord({0xB800, 160 * 1}), 0x1E33);
  EXPECT_EQ(pc::PeekWord({0xB800, 160 * 3}), 0x0720);
}

TEST_F(VideoBiosTest, CursorPerPageAndTheCellUnderIt) {
  SetCursorPosition(0, 5, 2);
  SetCursorPosition(1, 9, 9);
  // Row 2, column 5 is byte 2 * 160 + 5 * 2 = 330, under page 0's cursor.
  pc::PokeWord({0xB800, 2 * 160 + 10}, 0x4F58);
  EXPECT_EQ(ReadCharacterAndAttribute(0), 0x4F58);
  EXPECT_EQ(ReadCursor(1).column, 9);
  SetCursorShape(0x2000);
  EXPECT_EQ(ReadCursor(0).shape, 0x2000);
  SetCursorPosition(9, 1, 1);  // no such page: ignored
  SelectActivePage(8);
  EXPECT_EQ(ActivePage(), 0);
}

}  // namespace
