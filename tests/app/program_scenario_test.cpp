// The whole program, driven by keystrokes from its start to its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/column_grid.h"
#include "app/matchday_record.h"
#include "comb1x2/combination/combination_builder.h"
#include "engine/events.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/termination.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

using namespace engine;
using namespace pc::sim;
using testing_support::CellText;
using testing_support::GroupedCount;
using testing_support::KeysOfColumn;
using testing_support::PrizeShown;
using testing_support::ScreenMatchesPicture;

// Each test queues its whole run in pc_ first and then calls RunProgram, which plays the steps. A
// check needed halfway goes into a pc_.Do step; one made after the run reads the screen and the
// app state as the run left them.
class ProgramTest : public testing_support::ProgramScenario {
 protected:
  // Only the mismatch table is written here. The combination is left to each test, because some of
  // them replace its files or the table with their own.
  void SetUp() override {
    ProgramScenario::SetUp();
    WriteMismatchTable();
  }
  // Only queues keys; nothing is played until RunProgram. Steps run in the order queued, so Type
  // may be mixed with Add and Script calls.
  void Type(screen::PackedColumn column) {
    for (uint16_t k : KeysOfColumn(column)) pc_.Add(Key(k));
  }
  // The program run to the prize table of this winning column, typed and scrutinised with F10.
  void Scrutinise(screen::PackedColumn winning) {
    // The Stop after F10 cuts the run while the prize table is still up, so the callers can read
    // it from the screen.
    Type(winning);
    pc_.Add(Key(KEY_F10));
    pc_.Add(Stop());
    RunProgram();
  }
  // The prize table on the screen is the one of the whole combination for this winning column.
  void ExpectPrizesOf(screen::PackedColumn winning) {
    // The expected figures are scored from columns_ in memory, not from the files the program
    // read. columns_ must therefore still be the combination that was written to the folder.
    const scrutiny::HitTally expected = testing_support::ScoreDirectly(columns_, winning);
    // Sixteen rows, 0 to 15 hits: a column of 15 matches can also miss them all.
    for (int hits = 0; hits <= 15; ++hits)
      EXPECT_EQ(PrizeShown(hits), GroupedCount(expected.prizes[hits])) << hits << " hits";
  }
};

TEST_F(ProgramTest, AFirstStartShowsTheMainScreenWithAnEmptyGrid) {
  WriteSampleCombination();
  pc_.Script({Stop()});
  RunProgram();
  EXPECT_TRUE(ScreenMatchesPicture("app/pictures/first_start.txt"));
}

TEST_F(ProgramTest, AStartWithAMatchdayRecordShowsItAndTheLastColumn) {
  WriteSampleCombination();
  app::MatchdayRecord record = testing_support::SampleMatchday();
  const screen::PackedColumn last = columns_[5];
  // The record keeps one sign per match while the column is packed, so it is unpacked before being
  // copied in.
  const auto signs = screen::UnpackWinningColumn(last);
  std::copy(signs.begin(), signs.end(), record.winning.begin());
  WriteMatchday(record);
  pc_.Script({Stop()});
  RunProgram();
  EXPECT_TRUE(ScreenMatchesPicture("app/pictures/start_with_matchday.txt"));
}

TEST_F(ProgramTest, EscapeEndsWithoutAQuestionAndSavesTheMatchday) {
  WriteSampleCombination();
  // Two signs are typed on matches 1 and 2, so match 3 must be saved as not entered.
  pc_.Script({Key('1'), Key('x'), Key(KEY_ESC)});
  EXPECT_EQ(RunProgram(), 0);
  const auto saved = ReadSavedMatchday();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->winning[0], app::kSignOne);
  EXPECT_EQ(saved->winning[1], app::kSignX);
  EXPECT_EQ(saved->winning[2], app::kSignNotEntered);
  // No matchday record was written before the run, so the saved one has signs but no season.
  EXPECT_EQ(saved->season, app::kNoSeason);
  EXPECT_FALSE(std::filesystem::exists(FileInFolder("JORNADA.$$$")));
}

TEST_F(ProgramTest, EditingKeysMoveTheCursorAndStoreSigns) {
  WriteSampleCombination();
  // The cursor counts from 0, so 14 is match 15. The signs are stored as 4 for 1, 2 for X and 1
  // for 2.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    uint16_t cursor;
    std::array<uint8_t, 3> first_signs;  // of matches 1-3
    uint8_t last_sign;                   // of match 15
  };
  // In the last case '1' stores 4 in match 1 and moves to 1, up goes back to 0, and '2' overwrites
  // the 4 with 1 and moves to 1 again.
  const Case cases[] = {
      {"a sign moves on", {'1'}, 1, {4, 0, 0}, 0},
      {"x and X both store X", {'x', 'X'}, 2, {2, 2, 0}, 0},
      {"2 stores 2", {'2'}, 1, {1, 0, 0}, 0},
      {"other keys change nothing", {'3', 'a', '0', KEY_LEFT}, 0, {0, 0, 0}, 0},
      {"up from the first goes to the last", {KEY_UP}, 14, {0, 0, 0}, 0},
      {"a sign on the last wraps to the first", {KEY_UP, '2'}, 0, {0, 0, 0}, 1},
      {"down and enter move on", {KEY_DOWN, KEY_ENTER}, 2, {0, 0, 0}, 0},
      {"retyping replaces", {'1', KEY_UP, '2'}, 1, {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected values count from an empty grid with the cursor on 0, so no case may inherit
    // the signs of the one before. The files are written again for the new start.
    StartAfresh();
    WriteMismatchTable();
    WriteSampleCombination();
    for (uint16_t k : c.keys) pc_.Add(Key(k));
    pc_.Add(Stop());
    RunProgram();
    EXPECT_EQ(app::GridCursor(), c.cursor);
    const auto& w = app::Matchday().winning;
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ((std::array<uint8_t, 3>{w[0], w[1], w[2]}), c.first_signs);
    EXPECT_EQ(w[14], c.last_sign);
  }
}

TEST_F(ProgramTest, F10WithAMatchLeftBlankAsksWhetherToLeave) {
  WriteSampleCombination();
  // Shared by both F10 presses, so the second one must bring up the same question and not end the
  // program straight away.
  auto question_shown = [] {
    EXPECT_NE(CellText(0, 10, 80).find("¡ NO SE HA INTRODUCIDO LA COLUMNA GANADORA !"),
              std::string::npos);
    EXPECT_NE(CellText(0, 11, 80).find("¿ SALIR ?"), std::string::npos);
  };
  // Down skips match 2, so the blank lies between two typed signs. The cursor stands on 3 when F10
  // is pressed, which makes its return to 0 after the no visible.
  pc_.Script({Key('1'), Key(KEY_DOWN), Key('2'), Key(KEY_F10), pc_.Do(question_shown),
              // No: editing starts again on the first match with the signs kept.
              Key('n'), pc_.Do([] {
                EXPECT_EQ(app::GridCursor(), 0);
                EXPECT_EQ(app::Matchday().winning[0], app::kSignOne);
                EXPECT_EQ(app::Matchday().winning[2], app::kSignTwo);
              }),
              // Yes: the program saves and ends.
              Key(KEY_F10), pc_.Do(question_shown), Key('S')});
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_TRUE(ReadSavedMatchday());
  EXPECT_EQ(ReadSavedMatchday()->winning[2], app::kSignTwo);
}

TEST_F(ProgramTest, AFullScrutinyShowsThePrizeTableThenEndsOnNo) {
  WriteSampleCombination();
  // The packed value carries an exclusion mark besides its signs. It is cleared so that the
  // winning column consists of signs alone.
  const screen::PackedColumn winning = columns_[0] & ~screen::kExclusionMark;
  Scrutinise(winning);
  EXPECT_TRUE(ScreenMatchesPicture("app/pictures/prize_table.txt"));
  ExpectPrizesOf(winning);
  // The run was stopped with the prize table up, so this shows that the files are closed by then
  // and not merely when the program ends.
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

// A PAR file longer than one read chunk, its checksum taken over all 65,530 bytes, is tested
// whole and the combination scrutinised.
TEST_F(ProgramTest, AParFileLongerThanOneReadChunkIsScrutinised) {
  // Called for columns_, which is encoded again below; the longer set of files then takes the
  // place of the one written here.
  WriteSampleCombination();
  comb1x2::CombinationFiles files = comb1x2::EncodeCombination(columns_, 1);
  // The encoded bytes stay at the front and only the added ones are 0x37. Reseal has to come after
  // this, since the checksum covers the padding too, and before the files are written.
  files.par.resize(65530, 0x37);
  testing_support::Reseal(files);
  testing_support::WriteCombination(Folder(), files);
  const screen::PackedColumn winning = columns_[0] & ~screen::kExclusionMark;
  Scrutinise(winning);
  ExpectPrizesOf(winning);
}

// Entries the count never looks up (a byte with code 3 in a field) are not judged: the table is
// taken and the prizes are those of the standard one.
TEST_F(ProgramTest, ATableChangedWhereTheCountNeverLooksIsTaken) {
  WriteSampleCombination();
  std::vector<uint8_t> table(scrutiny::StandardMismatchTable().begin(),
                             scrutiny::StandardMismatchTable().end());
  // An entry's index is 256 times one byte plus the other: here 768, 511 and 65535. Each pair has
  // a byte with code 3 in it: 0x03 in its lowest field, 0xFF in all four.
  table[256 * 0x03 + 0x00] = 4;
  table[256 * 0x01 + 0xFF] = 0;
  table[0xFFFF] = 9;
  // Replaces the standard table that SetUp wrote.
  WriteFile("COMBIMAT.1X2", table);
  const screen::PackedColumn winning = columns_[0] & ~screen::kExclusionMark;
  Scrutinise(winning);
  ExpectPrizesOf(winning);
}

TEST_F(ProgramTest, AnotherScrutinyClearsThePrizesAndKeepsTheColumn) {
  WriteSampleCombination();
  const screen::PackedColumn first = columns_[1] & ~screen::kExclusionMark;
  const screen::PackedColumn second = columns_[2] & ~screen::kExclusionMark;
  uint32_t used_while_editing = 0;
  // Runs before the first sign is typed, so the figure is the memory held by plain editing. The
  // later step compares against it to catch a block kept from the scrutiny.
  pc_.Add(pc_.Do([&] { used_while_editing = pc::dos::ArenaUsedParagraphs(); }));
  Type(first);
  pc_.Script({Key(KEY_F10), Key('S'), pc_.Do([&] {
                // Yes erases the prize window and edits the same column again, holding no
                // more memory than before the scrutiny.
                EXPECT_EQ(CellText(54, 1, 21), std::string(21, ' '));
                EXPECT_EQ(app::GridCursor(), 0);
                EXPECT_EQ(pc::dos::ArenaUsedParagraphs(), used_while_editing);
                EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
              })});
  // The cursor is back on match 1 with the first column's signs still in the grid, so these keys
  // overwrite them one by one. The prizes must follow the second column only.
  Type(second);
  pc_.Script({Key(KEY_F10), Stop()});
  RunProgram();
  ExpectPrizesOf(second);
}

TEST_F(ProgramTest, NoToAnotherScrutinySavesAndEnds) {
  WriteSampleCombination();
  Type(columns_[0] & ~screen::kExclusionMark);
  pc_.Script({Key(KEY_F10), Key('N')});
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_TRUE(ReadSavedMatchday());
  // Read from the saved file: the fifteen typed signs must have reached it, not just the grid.
  EXPECT_TRUE(app::WinningColumnComplete(*ReadSavedMatchday()));
}

TEST_F(ProgramTest, HelpComesBackToTheSameMatch) {
  WriteSampleCombination();
  // Filled by a step during the run and compared by a later one, so it has to outlive both; the
  // steps capture it by reference.
  testing_support::ScreenSnapshot before_help;
  pc_.Script(
      {Key('1'), Key('X'), Key('2'), pc_.Do([&] { before_help = testing_support::TakeSnapshot(); }),
       Key(KEY_F1), pc_.Do([] {
         EXPECT_NE(CellText(0, 2, 80).find("ESCRUTINIO DE LA JUGADA DE LA PEÑA"),
                   std::string::npos);
       }),
       Key(KEY_ESC), pc_.Do([&] {
         const auto after = testing_support::TakeSnapshot();
         EXPECT_EQ(after, before_help) << testing_support::DescribeDifference(before_help, after);
       }),
       Key('1'), Stop()});
  RunProgram();
  // Three signs put the cursor on 3 before help. The '1' typed afterwards must land on match 4,
  // index 3, and move the cursor to 4.
  EXPECT_EQ(app::GridCursor(), 4);
  EXPECT_EQ(app::Matchday().winning[3], app::kSignOne);
}

}  // namespace

namespace {

using namespace engine;
using namespace pc::sim;

// Does not write the mismatch table in a SetUp as ProgramTest does, so the test writes it itself.
class HangUpTest : public testing_support::ProgramScenario {};

TEST_F(HangUpTest, AnEndAskedFromOutsideSavesTheMatchdayAndSkipsTheClosingEffect) {
  WriteMismatchTable();
  WriteSampleCombination();
  // A hang-up while a question waits: it is answered no at once, and the program ends the
  // orderly way with what was typed saved.
  pc_.Script({Key('2'), Key('X'), Key(KEY_F10), pc_.Do([] { pc::RequestOrderlyEnd(); }), Tick()});
  EXPECT_EQ(RunProgram(), 0);
  const auto saved = ReadSavedMatchday();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->winning[0], app::kSignTwo);
  EXPECT_EQ(saved->winning[1], app::kSignX);
  // The closing effect is paced through the PC's delay, so a total of zero means that it did not
  // run.
  EXPECT_EQ(pc_.DelayedMilliseconds(), 0u);
}

}  // namespace

namespace {

// Separate from the case above because here the request arrives with no question open, while the
// grid is waiting for a key.
class HangUpWhileIdleTest : public testing_support::ProgramScenario {};

TEST_F(HangUpWhileIdleTest, AnEndAskedWhileTheGridWaitsEndsAtTheDispatchersHalt) {
  WriteMismatchTable();
  WriteSampleCombination();
  // The request is the last step, with neither a key nor a tick after it, so the program must
  // notice it from its idle wait. An exit code of 0 and the saved sign show the orderly end.
  pc_.Script({pc::sim::Key('1'), pc_.Do([] { pc::RequestOrderlyEnd(); })});
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_TRUE(ReadSavedMatchday());
  EXPECT_EQ(ReadSavedMatchday()->winning[0], app::kSignOne);
}

}  // namespace
