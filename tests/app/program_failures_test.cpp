// The whole program when its files are missing or damaged, and the personal screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/matchday_record.h"
#include "engine/events.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/keyboard.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

using namespace engine;
using namespace pc::sim;
using testing_support::CellText;
using testing_support::KeysOfColumn;

bool ScreenShows(const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (CellText(0, r, 80).find(text) != std::string::npos) return true;
  return false;
}

class ProgramFailureTest : public testing_support::ProgramScenario {
 protected:
  // A message box must be on the screen at this point of the script; a key then closes it.
  void ExpectMessageThenKey(const std::string& text) {
    pc_.Add(pc_.Do([text] { EXPECT_TRUE(ScreenShows(text)) << text << "\n" << ScreenPicture(); }));
    pc_.Add(Key(KEY_ENTER));
  }
  void TypeAndScrutinize(screen::PackedColumn column) {
    for (uint16_t k : KeysOfColumn(column)) pc_.Add(Key(k));
    pc_.Add(Key(KEY_F10));
  }
  std::vector<uint8_t> Personal(bool with_picture, const std::string& status, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    for (size_t i = 0; i + 1 < std::min<size_t>(size, 4000); i += 2) {
      bytes[i] = with_picture && i / 160 == 3 && (i % 160) / 2 < 10 ? 'P' : ' ';
      bytes[i + 1] = 0x1F;
    }
    for (size_t i = 0; i < status.size() && 4000 + i < size; ++i) bytes[4000 + i] = status[i];
    return bytes;
  }
};

// Without the table there is no scrutiny. Whether it is there is told by an open for reading:
// a read-only table is there, but the loader's open for reading and writing refuses it.
TEST_F(ProgramFailureTest, AMissingOrReadOnlyMismatchTableIsToldAndNothingIsSaved) {
  struct Case {
    const char* name;
    bool there;
    const char* message;
  };
  const Case cases[] = {
      {"missing", false, " ERROR: No se encuentra el fichero COMBIMAT.1X2 "},
      {"read-only", true, " ERROR: Fichero COMBIMAT.1X2 no válido "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAfresh();
    WriteSampleCombination();
    if (c.there) {
      WriteMismatchTable();
      std::filesystem::permissions(FileInFolder("COMBIMAT.1X2"),
                                   std::filesystem::perms::owner_read);
    }
    ExpectMessageThenKey(c.message);
    EXPECT_EQ(RunProgram(), 1);
    EXPECT_EQ(pc_.StepsLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(FileInFolder("JORNADA.1X2")));
    EXPECT_FALSE(std::filesystem::exists(FileInFolder("JORNADA.$$$")));
  }
}

class RefusedMismatchTableTest : public ProgramFailureTest,
                                 public testing::WithParamInterface<uint32_t> {};

// An entry the count looks up that is not the number of fields its two bytes differ in.
TEST_P(RefusedMismatchTableTest, IsToldAndNothingIsSaved) {
  WriteSampleCombination();
  std::vector<uint8_t> table(scrutiny::StandardMismatchTable().begin(),
                             scrutiny::StandardMismatchTable().end());
  const uint32_t offset = GetParam();
  table[offset] = static_cast<uint8_t>((table[offset] + 1) % 5);
  WriteFile("COMBIMAT.1X2", table);
  ExpectMessageThenKey("ERROR: Fichero COMBIMAT.1X2 no válido");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_FALSE(std::filesystem::exists(FileInFolder("JORNADA.1X2")));
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

INSTANTIATE_TEST_SUITE_P(LookedUpEntries, RefusedMismatchTableTest,
                         testing::Values(256 * 0x24 + 0x24,    // a winning byte against itself
                                         256 * 0x0A + 0x05,    // the last byte's look-up
                                         256 * 0xAA + 0x00));  // four fields apart

TEST_F(ProgramFailureTest, AnAllZeroMismatchTableIsRefused) {
  WriteSampleCombination();
  WriteFile("COMBIMAT.1X2", std::vector<uint8_t>(65536, 0));
  ExpectMessageThenKey("ERROR: Fichero COMBIMAT.1X2 no válido");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_FALSE(std::filesystem::exists(FileInFolder("JORNADA.1X2")));
}

TEST_F(ProgramFailureTest, ADefectiveCombinationIsToldTwiceAndTheMatchdayStillSaved) {
  WriteMismatchTable();
  std::vector<screen::PackedColumn> columns(40, 0x01555555);
  columns[17] = screen::WithSign(columns[17], 14, screen::kSignInvalid);  // code 3 in match 15
  WriteCombination(columns);
  TypeAndScrutinize(0x01555555);
  ExpectMessageThenKey("¡ ERROR EN LA COMBINACION A ESCRUTAR !");
  ExpectMessageThenKey("COMBINACIÓN DEFECTUOSA. NO SE PUEDE ESCRUTAR");
  EXPECT_EQ(RunProgram(), 1);
  ASSERT_TRUE(ReadSavedMatchday());
  EXPECT_TRUE(app::WinningColumnComplete(*ReadSavedMatchday()));
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

TEST_F(ProgramFailureTest, AMissingParFilePassesTheTestAndFailsTheCount) {
  WriteMismatchTable();
  WriteSampleCombination();
  std::filesystem::remove(FileInFolder("COMB_1X2.PAR"));
  TypeAndScrutinize(0);
  ExpectMessageThenKey("ERROR: NO SE PUDO REALIZADR EL ESCRUTINIO.");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_TRUE(ReadSavedMatchday());
}

TEST_F(ProgramFailureTest, AColumnFileOfTheWrongSizeIsToldByTheReader) {
  WriteMismatchTable();
  WriteSampleCombination();
  std::filesystem::resize_file(FileInFolder("COMB_1X2.000"), 65284);
  TypeAndScrutinize(0);
  ExpectMessageThenKey("ERROR en el tamaño de algún fichero de columnas");
  ExpectMessageThenKey("¡ ERROR EN LA COMBINACION A ESCRUTAR !");
  ExpectMessageThenKey("COMBINACIÓN DEFECTUOSA. NO SE PUEDE ESCRUTAR");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

TEST_F(ProgramFailureTest, TheBusyBoxesAndTheHelpPanelLeaveTheScreenAsItWas) {
  WriteMismatchTable();
  WriteSampleCombination();
  testing_support::ScreenSnapshot before, after_test, at_question;
  int allocations = 0;
  bool test_box_closed = false;
  // Before F10 the observer waits for the scrutiny: the test box's area is saved at the first
  // allocation, the count phase opens the PAR file once the test box is gone, and the question
  // saves its area last.
  pc_.Add(pc_.Do([&] {
    pc_.OnDosCall([&](uint8_t function) {
      if (function == 0x48 && ++allocations == 1) before = testing_support::TakeSnapshot();
      if (function == 0x49 && allocations >= 1) test_box_closed = true;
      if (function == 0x3D && test_box_closed && after_test.page.empty())
        after_test = testing_support::TakeSnapshot();
      if (function == 0x48) at_question = testing_support::TakeSnapshot();
    });
  }));
  TypeAndScrutinize(0);
  pc_.Add(Stop());
  RunProgram();
  ASSERT_FALSE(before.page.empty());
  EXPECT_EQ(after_test.page, before.page)
      << testing_support::DescribeDifference(before, after_test);
  // Outside the prize table (54-74, 1-19) and the question box, nothing has changed.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      const bool prizes = col >= 54 && col <= 74 && row >= 1 && row <= 19;
      const bool question = col >= 8 && col <= 32 && row >= 9 && row <= 16;
      if (prizes || question) continue;
      const size_t at = static_cast<size_t>(row * 160 + col * 2);
      ASSERT_EQ(at_question.page[at], before.page[at]) << col << "," << row;
      ASSERT_EQ(at_question.page[at + 1], before.page[at + 1]) << col << "," << row;
    }
}

TEST_F(ProgramFailureTest, ThePersonalScreenShowsItsPictureAndItsStatusText) {
  WriteMismatchTable();
  WriteSampleCombination();
  WriteFile("PERSCOP.1X2", Personal(true, "Pena de los Lunes", 4080));
  pc_.Add(pc_.Do([] {
    EXPECT_EQ(CellText(1, 4, 10), "PPPPPPPPPP");  // picture row 3 on screen row 4, from column 1
    EXPECT_EQ(CellText(32, 24, 18), "Pulse una tecla...");
    EXPECT_EQ(pc::sim::AttributeAt(32, 24), 0x8A);
  }));
  pc_.Add(Key(KEY_ENTER));
  pc_.Add(Stop());
  RunProgram();
  EXPECT_EQ(CellText(2, 24, 17), "Pena de los Lunes");
  // The picture's block is gone: the mismatch table and the legend's saved area remain.
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 2);
}

// The picture's last two rows and columns are kept off the screen, as the program always kept
// them: its rows 0 to 22 go one row down and one column right, and the screen's frame stays blank.
TEST_F(ProgramFailureTest, ThePersonalScreenLeavesOutThePicturesLastTwoRowsAndColumns) {
  WriteMismatchTable();
  WriteSampleCombination();
  std::vector<uint8_t> bytes = Personal(true, "Pena de los Lunes", 4080);
  for (size_t cell = 0; cell < 2000; ++cell) {
    const bool edge = cell / 80 >= 23 || cell % 80 >= 78;
    bytes[2 * cell] = edge ? 'X' : 'P';
  }
  WriteFile("PERSCOP.1X2", bytes);
  pc_.Add(pc_.Do([] {
    const std::string inner(78, 'P');
    for (int r = 1; r <= 23; ++r) {
      EXPECT_EQ(CellText(0, r, 80), " " + inner + " ") << "row " << r;
    }
    EXPECT_FALSE(ScreenShows("X")) << ScreenPicture();
  }));
  pc_.Add(Key(KEY_ENTER));
  pc_.Add(Stop());
  RunProgram();
}

TEST_F(ProgramFailureTest, APersonalScreenFileIsUsedOnlyWhenWhole) {
  struct Case {
    const char* name;
    bool picture;
    size_t size;
    bool waits;
    const char* status_row;  // from column 1
  };
  const Case cases[] = {
      {"a blank picture changes only the status line", false, 4080, false, " Pena en blanco"},
      {"4079 bytes are ignored, status text too", true, 4079, false, " Escrutinio de 1x2"},
      {"bytes after 4079 do not matter", true, 5000, true, " Pena en blanco"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAfresh();
    WriteMismatchTable();
    WriteSampleCombination();
    WriteFile("PERSCOP.1X2", Personal(c.picture, "Pena en blanco", c.size));
    if (c.waits) pc_.Add(Key(KEY_ENTER));
    pc_.Add(Stop());
    RunProgram();
    EXPECT_EQ(CellText(1, 24, static_cast<int>(std::string(c.status_row).size())), c.status_row);
  }
}

}  // namespace

namespace {

class CountProgressTest : public ProgramFailureTest {};

TEST_F(CountProgressTest, TheCountShowsItsShareBetweenColumnFiles) {
  WriteMismatchTable();
  WriteSampleCombination();
  std::vector<std::string> shares;
  bool counting = false;
  pc_.Add(pc_.Do([&] {
    pc_.OnDosCall([&](uint8_t function) {
      // The count box's row 7: the three cells before its "%", at screen columns 20-23.
      const std::string cells = CellText(20, 21, 4);
      if (cells.back() == '%') counting = true;
      if (counting && function == 0x3D) shares.push_back(cells);
    });
  }));
  TypeAndScrutinize(0);
  pc_.Add(Stop());
  RunProgram();
  // Opening the PAR file and files 0, 1 and 2 of the sample: nothing counted yet, then one and
  // two full files of the 32,640 + 1,000 columns, less the excluded ones.
  EXPECT_EQ(shares, (std::vector<std::string>{"  0%", "  0%", " 48%", " 97%"}));
}

TEST_F(CountProgressTest, EscapeAbandonsTheCountBetweenFiles) {
  WriteMismatchTable();
  WriteSampleCombination();
  // ESC typed while the count phase opens the PAR file (the seventh open of the scrutiny, after
  // the test's six): seen once the first column file is scored.
  int opens = 0;
  pc_.Add(pc_.Do([&] {
    pc_.OnDosCall([&](uint8_t function) {
      if (function == 0x3D && ++opens == 7) pc::keyboard::PressKey(0x011B);
    });
  }));
  TypeAndScrutinize(0);
  ExpectMessageThenKey("ERROR: NO SE PUDO REALIZADR EL ESCRUTINIO.");
  EXPECT_EQ(RunProgram(), 0) << "abandoning the count is the user's choice, not a failure";
  EXPECT_TRUE(ReadSavedMatchday());
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
  EXPECT_FALSE(ScreenShows("PREMIOS"));
}

}  // namespace
