/*
 * Checks what drawn lines and frames leave in the cells of a simulated screen, above all where a
 * line meets one already there. The fixture empties page 0 before a test draws, because a line
 * picks its characters from what lies beneath it and leftovers would change the result. Larger
 * shapes are compared with stored pictures, while single junctions, attributes and the restored
 * origin are read back cell by cell. The monochrome test stands outside the fixture, since it has
 * to alter the equipment word before the machine is switched on.
 */
#include "screen/lines.h"

#include <gtest/gtest.h>

#include "pc/sim/simulated_pc.h"
#include "screen/video.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using testing_support::ScreenMatchesPicture;

constexpr screen::AttributePair kBox{0x1A, 0x0F};

class Lines : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    screen::ClearPage(0);
  }
};

TEST_F(Lines, SingleFrameOfThreeByThree) {
  // The arguments are column, row, style, width, height, attributes and page.
  screen::DrawFrame(10, 5, screen::kFrameSingle, 3, 3, kBox, 0);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/single_frame_3x3.txt"));
}

TEST_F(Lines, FramesOfWidthAndHeightTwoAreCornersOnThatSide) {
  screen::DrawFrame(10, 5, screen::kFrameSingle, 2, 4, kBox, 0);
  screen::DrawFrame(20, 5, screen::kFrameDouble, 5, 2, kBox, 0);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/frames_of_size_2.txt"));
}

TEST_F(Lines, VerticalSingleLineJoinsADoubleFrameWithDoubleJunctions) {
  screen::DrawFrame(30, 2, screen::kFrameDouble, 21, 19, {0x0E, 0x0F}, 0);
  // The line is as long as the frame is high, so its ends fall on the top and bottom edges, rows 2
  // and 20.
  screen::DrawLine(38, 2, screen::kLineVS, 19, {0x0E, 0x0F}, 0);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/vertical_line_on_double_frame.txt"));
}

TEST_F(Lines, HorizontalLineAcrossASingleFrameAndAVerticalLine) {
  screen::DrawFrame(10, 3, screen::kFrameSingle, 12, 5, kBox, 0);
  screen::DrawLine(15, 4, screen::kLineVS, 3, kBox, 0);
  // Drawn last so that it finds the others beneath it: its 12 cells run from column 10 to 21,
  // touching both frame sides and crossing the vertical line at column 15.
  screen::DrawLine(10, 5, screen::kLineHS, 12, kBox, 0);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/horizontal_line_across_frame.txt"));
}

TEST_F(Lines, LineOfLengthTwoStartingOnAVerticalLineCrossesIt) {
  screen::DrawLine(10, 3, screen::kLineVS, 3, kBox, 0);
  // The junction table below only tries lines of three cells, so the ends of a two-cell line are
  // covered here.
  screen::DrawLine(10, 4, screen::kLineHS, 2, kBox, 0);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/line_of_length_2.txt"));
}

TEST_F(Lines, FrameIsPlacedRelativeToTheOriginWhichItPutsBack) {
  screen::SetOrigin(40, 10);
  screen::DrawFrame(2, 1, screen::kFrameSingle, 3, 3, kBox, 0);
  // The origin word keeps the row in the high byte and the column in the low byte.
  EXPECT_EQ(screen::OriginWord(), (10 << 8) | 40);
  screen::SetOrigin(0, 0);
  screen::DrawFrame(10, 5, screen::kFrameSingle, 3, 3, kBox, 0);
  // Screen positions are absolute: 40 + 2 and 10 + 1 give the top left corner, and a size of 3
  // puts the opposite corner two cells further each way, at 44, 13.
  EXPECT_EQ(pc::sim::CharacterAt(42, 11), 0xDA);
  EXPECT_EQ(pc::sim::CharacterAt(44, 13), 0xD9);
}

TEST_F(Lines, UnfilledFrameKeepsItsInsideAndJoinsLinesBeneathIt) {
  screen::FillRun(11, 6, 'x', kBox, 0, 1);
  // Rows 4 to 8, one beyond the frame at each end, so the line passes through both the top edge
  // (row 5) and the bottom edge (row 7).
  screen::DrawLine(13, 4, screen::kLineVS, 5, kBox, 0);
  screen::DrawFrame(10, 5, screen::kFrameSingle, 6, 3, kBox, 0, screen::FrameFill::kFrameOnly);
  EXPECT_EQ(pc::sim::CharacterAt(11, 6), 'x');
  EXPECT_EQ(pc::sim::CharacterAt(13, 5), 0xC5);  // the top edge crosses the line: ┼
  EXPECT_EQ(pc::sim::CharacterAt(13, 7), 0xC5);
}

// Each kind over each character it may cross, at each place in a line of three.
struct JunctionCase {
  screen::LineKind kind;
  uint8_t under;
  int place;  // 0 first cell, 1 middle, 2 last
  uint8_t expected;
};

// clang-format off
constexpr JunctionCase kJunctions[] = {
  {screen::kLineHS, 0xB3, 0, 0xC3}, {screen::kLineHS, 0xB3, 1, 0xC5}, {screen::kLineHS, 0xB3, 2, 0xB4},
  {screen::kLineHS, 0xBA, 0, 0xCC}, {screen::kLineHS, 0xBA, 1, 0xCE}, {screen::kLineHS, 0xBA, 2, 0xB9},
  {screen::kLineHD, 0xBA, 0, 0xCC}, {screen::kLineHD, 0xBA, 1, 0xCE}, {screen::kLineHD, 0xBA, 2, 0xB9},
  {screen::kLineHD, 0xB3, 0, 0xC3}, {screen::kLineHD, 0xB3, 1, 0xCE}, {screen::kLineHD, 0xB3, 2, 0xB4},
  {screen::kLineVS, 0xC4, 0, 0xC2}, {screen::kLineVS, 0xC4, 1, 0xC5}, {screen::kLineVS, 0xC4, 2, 0xC1},
  {screen::kLineVS, 0xCD, 0, 0xCB}, {screen::kLineVS, 0xCD, 1, 0xCE}, {screen::kLineVS, 0xCD, 2, 0xCA},
  {screen::kLineVD, 0xCD, 0, 0xCB}, {screen::kLineVD, 0xCD, 1, 0xCE}, {screen::kLineVD, 0xCD, 2, 0xCA},
  {screen::kLineVD, 0xC4, 0, 0xC2}, {screen::kLineVD, 0xC4, 1, 0xCE}, {screen::kLineVD, 0xC4, 2, 0xC1},
  // Characters that are not crossed lines are covered by the line itself.
  {screen::kLineHS, 'a',  1, 0xC4}, {screen::kLineHD, 0xC4, 1, 0xCD},
  {screen::kLineVS, 0xB3, 0, 0xB3}, {screen::kLineVD, 0xC5, 2, 0xBA},
};
// clang-format on

TEST_F(Lines, JunctionTableForEveryKindCrossingAndPlace) {
  for (const JunctionCase& c : kJunctions) {
    // Without this the line of the previous case would still lie under the next one and turn into
    // unwanted junctions.
    screen::ClearPage(0);
    const bool across = c.kind.direction == 'H';
    // The place moves along the line's own direction: place 2 is cell 12, 5 for a horizontal line
    // and cell 10, 7 for a vertical one.
    const auto column = static_cast<uint8_t>(10 + (across ? c.place : 0));
    const auto row = static_cast<uint8_t>(5 + (across ? 0 : c.place));
    screen::FillRun(column, row, c.under, kBox, 0, 1);
    screen::DrawLine(10, 5, c.kind, 3, {0x3C, 0x0F}, 0);
    EXPECT_EQ(pc::sim::CharacterAt(column, row), c.expected)
        << c.kind.direction << c.kind.style << " over " << int{c.under} << " at place " << c.place;
    // The crossed cell was written with 0x1A, so this shows that a junction takes the attribute of
    // the new line.
    EXPECT_EQ(pc::sim::AttributeAt(column, row), 0x3C);
  }
}

TEST_F(Lines, LengthOneIsAMiddleJunction) {
  screen::FillRun(10, 5, 0xB3, kBox, 0, 1);
  // A single cell is both first and last, yet it gets the crossing a middle cell would get, not
  // the 0xC3 or 0xB4 of an end.
  screen::DrawLine(10, 5, screen::kLineHS, 1, kBox, 0);
  EXPECT_EQ(pc::sim::CharacterAt(10, 5), 0xC5);
}

TEST_F(Lines, LengthZeroAndUnknownKindsDrawNothing) {
  const auto before = testing_support::TakeSnapshot();
  screen::DrawLine(10, 5, screen::kLineHS, 0, kBox, 0);
  // Length 10 leaves the kind as the only reason to draw nothing: first an unknown style, then an
  // unknown direction.
  screen::DrawLine(10, 5, screen::LineKind{'H', 'X'}, 10, kBox, 0);
  screen::DrawLine(10, 5, screen::LineKind{'D', 'S'}, 10, kBox, 0);
  EXPECT_EQ(testing_support::TakeSnapshot(), before);
}

TEST_F(Lines, FrameOfAnotherStyleHasDoubleCornersAndNoEdges) {
  screen::DrawFrame(10, 5, 'X', 4, 3, kBox, 0);
  // The text is UTF-8 and substr counts bytes: two corners of three bytes and two blanks make 8,
  // which is the frame's four cells.
  EXPECT_EQ(pc::sim::RowText(5).substr(10, 8), "╔  ╗");
  EXPECT_EQ(pc::sim::RowText(7).substr(10, 8), "╚  ╝");
}

TEST(LinesOnMonochrome, UseTheSecondAttributeOfThePair) {
  testing_support::ResetProgram();
  pc::sim::SimulatedPc pc;
  pc::MachineConfig config = testing_support::TestMachine();
  // Bits 4 and 5 of the BIOS equipment word, both set, mean a monochrome display. They must be in
  // place before PowerOn, and DetectDisplay must run before anything is drawn.
  config.equipment = static_cast<uint16_t>((config.equipment & ~0x30) | 0x30);
  pc.PowerOn(config);
  screen::DetectDisplay();
  screen::DrawFrame(0, 0, screen::kFrameSingle, 3, 3, {0x1A, 0x70}, 0);
  EXPECT_EQ(pc::sim::CharacterAt(0, 0), 0xDA);
  // Cell 1, 1 is the inside of the frame, so the default fill uses the monochrome attribute too.
  EXPECT_EQ(pc::sim::AttributeAt(1, 1), 0x70);
}

}  // namespace
