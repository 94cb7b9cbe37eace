/*
 * Opens and closes list boxes on a simulated screen and checks the cells, the attributes, the
 * memory blocks held and what the open writes back into the descriptor. The fixture leaves a
 * cleared page inside a double frame, so a background that is put back has something to be
 * compared with. A close names no box: it acts on the one opened last, so the closing tests depend
 * on the order of opens and closes and compare snapshots taken before and after.
 */
#include "screen/list_box.h"

#include <gtest/gtest.h>

#include <array>

#include "dos/result_status.h"
#include "pc/dos_memory.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/video.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using testing_support::CellText;
using testing_support::DescribeDifference;
using testing_support::ScreenMatchesPicture;
using testing_support::TakeSnapshot;

// The constexpr line tables hold data() pointers to these texts, so the texts need static storage.
constexpr auto kBlankLine = " "_cp850;
constexpr auto kScrutinize = " F10 : ESCRUTAR "_cp850;
constexpr auto kRule = "-----------------"_cp850;
constexpr auto kMoreHelp = " F1  : Mas Ayuda "_cp850;
constexpr auto kLeave = " ESC : Salir "_cp850;
constexpr auto kAbandon = " ESCAPE : Abandonar "_cp850;

constexpr std::array<screen::ListBoxLine, 5> kGridLines = {{
    {0, 1, kBlankLine.data()},
    {0, 1, kScrutinize.data()},
    {0, 1, kRule.data()},
    {0, 1, kMoreHelp.data()},
    {0, 1, kLeave.data()},
}};
constexpr std::array<screen::ListBoxLine, 2> kCountLines = {{
    {0, 1, kBlankLine.data()},
    {0, 1, kAbandon.data()},
}};

screen::ListBoxDescriptor GridLegend() {
  screen::ListBoxDescriptor d;
  // Width and height count the frame: 17 cells of text make 19, and five lines make 7.
  d.width = 19;
  d.height = 7;
  d.frame_attribute = d.text_attribute = d.highlight_attribute = 0x1A;
  d.lines = kGridLines;
  return d;
}

screen::ListBoxDescriptor CountLegend() {
  screen::ListBoxDescriptor d = GridLegend();
  d.width = 22;
  d.height = 4;
  d.lines = kCountLines;
  return d;
}

class ListBox : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    screen::ClearPage(0);
    screen::DrawFrame(0, 0, screen::kFrameDouble, 80, 25, {0x1E, 0x0F}, 0);
  }
};

// The box lands at the origin, column 55 and row 16, while the descriptor keeps the relative 0, 0
// and the origin itself is left as it was.
TEST_F(ListBox, GridLegendBox) {
  screen::ListBoxDescriptor legend = GridLegend();
  screen::SetOrigin(55, 16);
  screen::OpenListBox(legend, 0, 0, 0);
  EXPECT_EQ(screen::OriginWord(), (16 << 8) | 55);
  EXPECT_NE(legend.saved_area, 0);
  EXPECT_EQ(legend.column, 0);
  EXPECT_EQ(legend.row, 0);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/grid_legend_box.txt"));
}

TEST_F(ListBox, ScrutinyLegendBox) {
  screen::ListBoxDescriptor legend = CountLegend();
  screen::SetOrigin(55, 19);
  screen::OpenListBox(legend, 0, 0, 0);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/scrutiny_legend_box.txt"));
}

TEST_F(ListBox, HighlightShowsAsReverseVideoOnMonochrome) {
  pc::MachineConfig config = testing_support::TestMachine();
  // Bits 4 and 5 of the equipment word, both set, mean a monochrome display. They must be set
  // before the boot, and the display detected after it.
  config.equipment = static_cast<uint16_t>(config.equipment | 0x30);
  Boot(config);
  screen::DetectDisplay();
  screen::ClearPage(0);
  screen::ListBoxDescriptor legend = GridLegend();
  legend.current_item = 1;
  screen::OpenListBox(legend, 55, 16, 0);
  // Columns 56 to 72 are the 17 cells inside the frame. Items count from 0, so item 1 is on row
  // 18, and the descriptor's 0x1A appears on neither row.
  for (int column = 56; column <= 72; ++column) {
    EXPECT_EQ(pc::sim::AttributeAt(column, 17), 0x0F) << column;
    EXPECT_EQ(pc::sim::AttributeAt(column, 18), 0x70) << column;
  }
  EXPECT_EQ(pc::sim::AttributeAt(55, 18), 0x0F) << "the frame is not highlighted";
}

// A marker takes the place of the text's leading blank, so " F10 :" shows as ">F10 :". The second
// line is marked as alternate, but it is also the current item, and 0x70 wins over 0x17.
TEST_F(ListBox, MarkersAndAlternateLines) {
  const std::array<screen::ListBoxLine, 2> lines = {{
      {'>', 1, kScrutinize.data()},
      {0, 3, kLeave.data()},
  }};
  screen::ListBoxDescriptor box = GridLegend();
  box.height = 4;
  box.text_attribute = 0x1F;
  box.alternate_attribute = 0x17;
  box.highlight_attribute = 0x70;
  box.current_item = 1;
  box.lines = lines;
  screen::OpenListBox(box, 10, 5, 0);
  EXPECT_EQ(CellText(11, 6, 6), ">F10 :");
  EXPECT_EQ(pc::sim::AttributeAt(11, 6), 0x1F);
  EXPECT_EQ(pc::sim::AttributeAt(12, 6), 0x1F);
  EXPECT_EQ(CellText(11, 7, 6), " ESC :");
  EXPECT_EQ(pc::sim::AttributeAt(12, 7), 0x70) << "the current item's highlight covers it";
}

TEST_F(ListBox, ClosingPutsTheScreenBackOnceAndOnlyOnce) {
  const auto before = TakeSnapshot();
  screen::CloseListBox();  // nothing open: nothing happens
  EXPECT_EQ(TakeSnapshot(), before);
  screen::ListBoxDescriptor legend = GridLegend();
  screen::OpenListBox(legend, 55, 16, 0);
  screen::CloseListBox();
  const auto after = TakeSnapshot();
  EXPECT_EQ(after, before) << DescribeDifference(before, after);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
  // Something drawn after the close stays: a second close restores nothing.
  screen::FillRun(60, 18, 'Z', {0x1E, 0x0F}, 0, 1);
  // The Z lies inside the closed box's area, columns 55 to 73 and rows 16 to 22, so a second
  // restore would wipe it out.
  screen::CloseListBox();
  EXPECT_EQ(pc::sim::CharacterAt(60, 18), 'Z');
  // A saved_area other than 0 therefore does not mean that the box is still open.
  EXPECT_NE(legend.saved_area, 0) << "the descriptor keeps its stale handle";
}

// Row 16 belongs to the first box only, since the second starts at row 19. If the second saved its
// area before the first was taken off, the final close would bring back pieces of the first.
TEST_F(ListBox, OpeningAnotherBoxPutsTheFirstOnesBackgroundBackFirst) {
  const auto before = TakeSnapshot();
  screen::ListBoxDescriptor grid = GridLegend();
  screen::ListBoxDescriptor count = CountLegend();
  screen::OpenListBox(grid, 55, 16, 0);
  screen::OpenListBox(count, 55, 19, 0);
  EXPECT_EQ(CellText(55, 16, 19), std::string(19, ' ')) << "the grid box is gone";
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 1);
  screen::CloseListBox();
  const auto after = TakeSnapshot();
  EXPECT_EQ(after, before) << DescribeDifference(before, after);
}

TEST_F(ListBox, BoxIsDrawnWhenItsAreaCannotBeSavedAndThenCannotBeClosed) {
  // Taking the largest free block leaves no room for the box's saved area.
  pc::dos::AllocateMemory(pc::dos::LargestFreeBlock());
  screen::ListBoxDescriptor legend = GridLegend();
  // A value planted here shows that the open writes 0 when it saves nothing, and does not merely
  // leave the field alone.
  legend.saved_area = 0x1234;
  screen::OpenListBox(legend, 55, 16, 0);
  EXPECT_EQ(legend.saved_area, 0);
  EXPECT_EQ(CellText(59, 16, 7), " AYUDA ");
  screen::CloseListBox();
  EXPECT_EQ(CellText(59, 16, 7), " AYUDA ");
}

// The first two lines fill rows 17 and 18. Row 19 is the first without a line, and it is blanked
// in the text attribute.
TEST_F(ListBox, FewerLinesThanTheBoxShowsLeavesTheRestBlank) {
  screen::ListBoxDescriptor legend = GridLegend();
  legend.lines = std::span(kGridLines).first(2);
  screen::OpenListBox(legend, 55, 16, 0);
  EXPECT_EQ(CellText(56, 19, 17), std::string(17, ' '));
  EXPECT_EQ(pc::sim::AttributeAt(56, 19), 0x1A);
}

}  // namespace
