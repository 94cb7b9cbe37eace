/*
 * Prints texts and numbers at known places and reads the cells back. The fixture fills the screen
 * with # in attribute 0x07, so each expected string also shows where the printing stopped and
 * which cells it left alone. Tests driven by a table call SetUp for each case to bring the markers
 * back. PrintText is checked for fields and control codes, PrintNumber for its flags, and
 * PrintNumberField for filling a field of fixed width.
 */
#include "screen/text_output.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/sim/simulated_pc.h"
#include "pc/text/text.h"
#include "screen/video.h"
#include "support/fresh_program.h"

namespace {

constexpr screen::AttributePair kText{0x1E, 0x0F};

class TextOutput : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    screen::ClearPage(0);
    // A marker row shows how far each print went.
    for (int row = 0; row < 25; ++row)
      screen::FillRun(0, static_cast<uint8_t>(row), '#', {0x07, 0x07}, 0, 80);
  }
  // Counts in bytes, so column and count match screen cells only in rows of one-byte characters,
  // as in the tests that call it.
  static std::string Cells(int column, int row, int count) {
    return pc::sim::RowText(row).substr(column, count);
  }
};

struct TextCase {
  const char* name;
  std::string text;  // bytes; a 0 ends it
  // 0 prints up to the end of the text; another value is the exact number of cells, so "abc" is
  // cut to "ab" in 2 and padded with three blanks in 6.
  uint8_t field;
  const char* shown;  // the 8 cells from the text's column
};

TEST_F(TextOutput, PrintTextInFieldsAndUpToItsEnd) {
  const TextCase cases[] = {
      {"three letters, field 6", "abc", 6, "abc   ##"},
      {"three letters, field 2", "abc", 2, "ab######"},
      {"empty, field 4", "", 4, "    ####"},
      {"empty, no field", "", 0, "########"},
      {"up to its end", "abcde", 0, "abcde###"},
      {"a byte after the 0 is never printed", std::string("ab\0cd", 5), 0, "ab######"},
      {"backspace overwrites", "ab\bc", 0, "ac######"},
      {"box characters and control codes are characters", "\x01\xC4", 0, "☺─######"},
  };
  for (const TextCase& c : cases) {
    SetUp();
    screen::PrintText(10, 3, reinterpret_cast<const uint8_t*>(c.text.c_str()), kText, 0, c.field);
    EXPECT_EQ(pc::sim::RowText(3).substr(0, 10), std::string(10, '#')) << c.name;
    // The length is taken in bytes because the box characters are three bytes each in UTF-8: the
    // last case is 8 cells but 12 bytes. The ten # before it are one byte each, so the start at 10
    // still holds.
    EXPECT_EQ(pc::sim::RowText(3).substr(10, std::string(c.shown).size()), c.shown) << c.name;
  }
}

// The field covers columns 10 to 14, so 14 is its last blank and 15 still has the marker's
// attribute.
TEST_F(TextOutput, FieldPaddingTakesTheTextsAttribute) {
  screen::PrintText(10, 3, "ab"_cp850.data(), kText, 0, 5);
  EXPECT_EQ(pc::sim::AttributeAt(14, 3), 0x1E);
  EXPECT_EQ(pc::sim::AttributeAt(15, 3), 0x07);
}

// The text starts at 6 + 4 = 10 and 3 + 2 = 5. The return goes to column 0 of the screen, neither
// the origin's 4 nor the text's 10, and the line feed then moves to row 6.
TEST_F(TextOutput, CarriageReturnGoesToColumnZeroOfTheScreenAndLineFeedDown) {
  screen::SetOrigin(4, 2);
  screen::PrintText(6, 3, "ab\r\ncd"_cp850.data(), kText, 0);
  EXPECT_EQ(Cells(10, 5, 2), "ab");
  EXPECT_EQ(Cells(0, 6, 2), "cd");
  EXPECT_EQ(Cells(0, 5, 1), "#") << "the return moves, it writes nothing";
}

// A line feed keeps the column, so b follows at column 11, two rows down. The return then goes
// back to row 5, where the print began, and not to the start of row 7.
TEST_F(TextOutput, LineFeedsKeepTheStartingRowForTheReturn) {
  screen::PrintText(10, 5, "a\n\nb\rc"_cp850.data(), kText, 0);
  EXPECT_EQ(Cells(10, 5, 1), "a");
  EXPECT_EQ(Cells(11, 7, 1), "b");
  EXPECT_EQ(Cells(0, 5, 1), "c");
}

TEST_F(TextOutput, TextPastColumn79RunsIntoTheNextRow) {
  screen::PrintText(78, 3, "abcd"_cp850.data(), kText, 0);
  EXPECT_EQ(Cells(78, 3, 2), "ab");
  EXPECT_EQ(Cells(0, 4, 2), "cd");
}

// Both backspaces have nowhere to go at cell 0; without the stop the text would start ahead of the
// page.
TEST_F(TextOutput, BackspaceStopsAtTheFirstCellOfVideoMemory) {
  screen::PrintText(0, 0, "\b\bab"_cp850.data(), kText, 0);
  EXPECT_EQ(Cells(0, 0, 3), "ab#");
}

TEST_F(TextOutput, MonochromeUsesTheSecondAttribute) {
  pc::MachineConfig config = testing_support::TestMachine();
  config.equipment = static_cast<uint16_t>(config.equipment | 0x30);
  Boot(config);
  screen::DetectDisplay();
  screen::PrintText(0, 0, "a"_cp850.data(), {0x1E, 0x70}, 0);
  EXPECT_EQ(pc::sim::AttributeAt(0, 0), 0x70);
}

struct NumberCase {
  const char* name;
  uint32_t value;
  uint8_t width;
  // In the grouped cases the low byte AA asks for dots between thousands, and the high byte places
  // the number: 55 right, 44 centred, 00 neither.
  uint16_t flags;
  const char* shown;  // 8 cells
};

// A number too long for its width shows as E in every cell, and 0 shows as blanks. Width 0 takes
// as many cells as the digits need, none for 0. Only blanks on the left are written: 1.000 centred
// in 7 has one before it, and the cell after it keeps its marker.
TEST_F(TextOutput, PrintNumberConvertsJustifiesAndAddsNoField) {
  const NumberCase cases[] = {
      {"7 in 2, right", 7, 2, screen::kJustifyRight, " 7######"},
      {"123 in 2", 123, 2, screen::kJustifyRight, "EE######"},
      {"0 in 0", 0, 0, screen::kJustifyRight, "########"},
      {"0 in 3", 0, 3, screen::kJustifyRight, "   #####"},
      {"1995 in 0", 1995, 0, screen::kJustifyRight, "1995####"},
      {"grouped, right in 7", 1000, 7, 0x55AA, "  1.000#"},
      {"grouped, centred in 7", 1000, 7, 0x44AA, " 1.000##"},
      {"grouped, not justified", 1000, 7, 0x00AA, "1.000###"},
  };
  for (const NumberCase& c : cases) {
    SetUp();
    screen::PrintNumber(c.value, 10, 3, kText, 0, c.width, c.flags);
    EXPECT_EQ(Cells(10, 3, 8), c.shown) << c.name;
    EXPECT_EQ(Cells(9, 3, 1), "#") << c.name;
  }
}

struct FieldCase {
  const char* name;
  uint32_t value;
  uint8_t width;
  uint16_t justification;
  uint8_t grouping;
  const char* shown;  // 12 cells
};

// Here the blanks on the right are written too, so old digits in the field are covered. A number
// too long keeps its leading digits, 123456 in 3 giving 123, where PrintNumber would show E. A
// width above 80 falls back to the length of the text, which for 0 is nothing. Justification 0
// means right, and grouping 0 means no separator.
TEST_F(TextOutput, PrintNumberFieldFillsItsField) {
  const FieldCase cases[] = {
      {"1000 grouped, left", 1000, 10, screen::kFieldUnjustified, '.', "1.000     ##"},
      {"seven digits grouped", 1234567, 10, screen::kFieldUnjustified, '.', "1.234.567 ##"},
      {"0 leaves the field blank", 0, 10, screen::kFieldUnjustified, '.', "          ##"},
      {"16.320.000 fills it", 16320000, 10, screen::kFieldUnjustified, '.', "16.320.000##"},
      {"right", 42, 6, 0, 0, "    42######"},
      {"centred", 42, 6, screen::kFieldCentred, 0, "  42  ######"},
      {"cut to the field", 123456, 3, screen::kFieldUnjustified, 0, "123#########"},
      {"wider than the screen: as wide as the text", 42, 81, 0, 0, "42##########"},
      {"wider than the screen and 0: nothing", 0, 200, 0, 0, "############"},
  };
  for (const FieldCase& c : cases) {
    SetUp();
    screen::PrintNumberField(c.value, 10, 3, kText, c.width, c.justification, c.grouping);
    EXPECT_EQ(Cells(10, 3, 12), c.shown) << c.name;
  }
}

// 65535 becomes "65.535", six characters, and the seventh cell of its field is blanked.
TEST_F(TextOutput, NarrowerNumbersWidenAndPrintAlike) {
  screen::PrintNumber8(12, 10, 3, kText, 2, screen::kFieldUnjustified, 0);
  screen::PrintNumber8(5, 10, 4, kText, 2, screen::kFieldUnjustified, 0);
  screen::PrintNumber16(65535, 10, 5, kText, 7, screen::kFieldUnjustified, '.');
  EXPECT_EQ(Cells(10, 3, 3), "12#");
  EXPECT_EQ(Cells(10, 4, 3), "5 #");
  EXPECT_EQ(Cells(10, 5, 8), "65.535 #");
}

// Column 54 + 10 = 64 on row 3 + 0.
TEST_F(TextOutput, NumbersArePlacedRelativeToTheOriginAndLeaveIt) {
  screen::SetOrigin(54, 3);
  screen::PrintNumberField(7, 10, 0, kText, 10, screen::kFieldUnjustified, '.');
  EXPECT_EQ(Cells(64, 3, 2), "7 ");
  EXPECT_EQ(screen::OriginWord(), (3 << 8) | 54);
}

}  // namespace
