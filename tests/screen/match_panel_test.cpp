/*
 * Draws the match panel at several widths and seasons, and lined boxes from line tables, then
 * compares the screen with stored pictures or with single runs of cells. The panel tests share a
 * fixture that supplies the club names, the three columns of signs and the framed background. The
 * lined box tests have no fixture, so each resets the program and powers on its own machine before
 * it draws.
 */
#include "screen/match_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "pc/sim/simulated_pc.h"
#include "pc/text/cp850.h"
#include "screen/lined_box.h"
#include "screen/video.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using testing_support::CellText;
using testing_support::ScreenMatchesPicture;

// Fifteen matches of clubs; the away club of match 1 is 20 characters long (no 0), the home
// club of match 2 three.
constexpr const char* kClubs[30] = {"REAL MADRID", "ATLETICO DE MADRID B",
                                    "BET",         "SEVILLA",
                                    "VALENCIA",    "BARCELONA",
                                    "DEPORTIVO",   "CELTA",
                                    "ATH. BILBAO", "REAL SOCIEDAD",
                                    "BETIS",       "ESPANYOL",
                                    "OVIEDO",      "SPORTING",
                                    "ZARAGOZA",    "OSASUNA",
                                    "TENERIFE",    "LAS PALMAS",
                                    "MALLORCA",    "HERCULES",
                                    "VALLADOLID",  "SALAMANCA",
                                    "RACING",      "COMPOSTELA",
                                    "ALBACETE",    "MERIDA",
                                    "EXTREMADURA", "RAYO",
                                    "LOGROÑES",    "SANTANDER"};

// Packs the clubs into fixed records with the home club of each match before the away club: match
// 2 has records 2 and 3. The array starts as zeros, so a short name is filled up with 0 bytes,
// while one of 20 characters has none and runs straight into the next record.
std::array<uint8_t, screen::kClubNamesBytes> ClubNames() {
  std::array<uint8_t, screen::kClubNamesBytes> names{};
  for (int i = 0; i < 30; ++i) {
    // Converted first because the screen takes one byte a character: the Ñ is two bytes in UTF-8
    // and one in code page 850.
    const std::string name = *pc::cp850::FromUtf8(kClubs[i]);
    std::memcpy(&names[i * screen::kClubNameBytes], name.data(),
                std::min<size_t>(name.size(), screen::kClubNameBytes));
  }
  return names;
}

// Match 1 reads 1, X, 1 across the three columns, which the width test looks for. A sign takes two
// bits, so match 15 starts at bit 2 * 14 = 28, and OR with 3 sets both bits whatever sign was
// there.
constexpr std::array<screen::PackedColumn, 3> kSigns = {
    screen::ParseColumnText("1X21X21X21X21X2").column,
    screen::ParseColumnText("XXXXXXXXXXXXXXX").column,
    screen::ParseColumnText("111111111111112").column | (3u << 28)};  // match 15 invalid: blank

class MatchPanel : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    screen::ClearPage(0);
    // The main screen's background, whose attribute the panel's notch takes.
    screen::DrawFrame(0, 0, screen::kFrameDouble, 80, 25, {0x1E, 0x0F}, 0);
  }
  // The panel's left edge is at column 2 and the match day is 23 in each test; only the season and
  // the width change.
  void Draw(uint16_t season, uint8_t width) {
    screen::DrawMatchPanel(2, 23, season, names_, kSigns, width);
  }
  std::array<uint8_t, screen::kClubNamesBytes> names_ = ClubNames();
};

// The panel must leave the caller's origin as it found it.
TEST_F(MatchPanel, FortyOneWideWithASeason) {
  screen::SetOrigin(7, 9);
  Draw(1995, 41);
  EXPECT_EQ(screen::OriginWord(), (9 << 8) | 7);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/match_panel_41_season.txt"));
}

// A season of 1900 stands for no season.
TEST_F(MatchPanel, FortyOneWideWithoutASeason) {
  Draw(1900, 41);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/match_panel_41_no_season.txt"));
}

TEST_F(MatchPanel, TwentyFourWideShowsTheShortSeason) {
  Draw(1995, 24);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/match_panel_24.txt"));
}

// The second year is the next one modulo 100, in two digits: 1999 + 1 gives 00. The 18 cells end
// at column 40, one blank short of the right edge at 42.
TEST_F(MatchPanel, NextYearAfter1999IsZeroZero) {
  Draw(1999, 41);
  EXPECT_EQ(CellText(23, 2, 18), "Temporada: 1999/00");
}

// The header of each width class, and where the names and signs go.
struct WidthCase {
  uint8_t width;
  const char* header;  // row 2 from column 7 (panel column 5) to the right edge
  int away_column;     // screen column of the away names
  // Cells given to each club name at this width.
  int name_length;
};

// The widths are the ends of each header class: 24, 25 to 29, 30 to 37, and 38 up to 60. The rows
// agree with a name length of (W - 18) / 2 rounded down and an away column of W - 8 less that
// length: 60 gives 21 and 31, 37 gives 9 and 20. An odd width puts its spare cell between the two
// clubs.
TEST_F(MatchPanel, EveryWidthClassLaysOutItsHeaderNamesAndSigns) {
  const WidthCase cases[] = {
      {24, "J:23      T:95/96 │", 13, 3},
      {25, "J: 23   T: 1995/96 │", 14, 3},
      {29, "J: 23       T: 1995/96 │", 16, 5},
      {30, "Jorn: 23  Temp: 1995/96 │", 16, 6},
      {37, "Jorn: 23         Temp: 1995/96 │", 20, 9},
      {38, "Jornada: 23  Temporada: 1995/96 │", 20, 10},
      {60, "Jornada: 23                        Temporada: 1995/96 │", 31, 21},
  };
  for (const WidthCase& c : cases) {
    // Clears the page again, so that nothing drawn at the last width can satisfy a check at this
    // one.
    SetUp();
    Draw(1995, c.width);
    // The width is a uint8_t, which a failure message would print as a character without the int.
    EXPECT_EQ(CellText(7, 2, c.width - 5), c.header) << int{c.width};
    const std::string away = std::string(kClubs[1]).substr(0, std::min(c.name_length, 20));
    EXPECT_EQ(CellText(c.away_column, 4, static_cast<int>(away.size())), away) << int{c.width};
    EXPECT_EQ(CellText(7, 5, c.name_length),
              std::string("BET") + std::string(c.name_length - 3, ' '))
        << int{c.width};
    // Match 1 in the three sign columns at W - 7, W - 5 and W - 3 of the panel.
    EXPECT_EQ(CellText(2 + c.width - 7, 4, 5), "1 X 1") << int{c.width};
  }
}

TEST_F(MatchPanel, NamesLongerThanTheirFieldReadNoFurtherThanTheirTwentyBytes) {
  Draw(1995, 60);  // names of 21 cells
  EXPECT_EQ(CellText(7, 4, 21), "REAL MADRID          ");
  // The byte after this name is the B of BET, so reading a 21st byte would show a letter here
  // instead of the blank.
  EXPECT_EQ(CellText(31, 4, 21), "ATLETICO DE MADRID B ") << "cut at its 20 bytes, then blank";
}

TEST(LinedBox, PrizeTableBoxJoinsItsSeparatorToTheDoubleFrame) {
  testing_support::ResetProgram();
  pc::sim::SimulatedPc pc;
  pc.PowerOn(testing_support::TestMachine());
  screen::ClearPage(0);
  // The line starts at column 8 of the top row and is 19 long, the full height of the box, so both
  // its ends meet the frame.
  constexpr auto kPrizeLines = screen::MakeLineTable<1>({{{8, 0, screen::kLineVS, 19}}});
  screen::SetOrigin(54, 1);
  screen::DrawLinedBox(0, 0, 21, 19, {0x0E, 0x0F}, 0, screen::kFrameDouble, kPrizeLines);
  EXPECT_EQ(screen::OriginWord(), (1 << 8) | 54);
  EXPECT_TRUE(ScreenMatchesPicture("screen/pictures/prize_table_box.txt"));
}

TEST(LinedBox, EmptyTableGivesAPlainFrameAndATableWithoutEndStopsAtItsLastRecord) {
  testing_support::ResetProgram();
  pc::sim::SimulatedPc pc;
  pc.PowerOn(testing_support::TestMachine());
  screen::ClearPage(0);
  const uint8_t only_end[] = {screen::kLineTableEnd};
  screen::DrawLinedBox(10, 2, 6, 4, {0x0E, 0x0F}, 0, screen::kFrameSingle, only_end);
  EXPECT_EQ(CellText(10, 3, 6), "│    │");
  // One record and a stray half record, no end byte.
  const uint8_t unended[] = {0, 1, 'H', 'S', 6, 0, 2};
  screen::DrawLinedBox(10, 10, 6, 4, {0x0E, 0x0F}, 0, screen::kFrameSingle, unended);
  EXPECT_EQ(CellText(10, 11, 6), "├────┤");
  EXPECT_EQ(CellText(10, 12, 6), "│    │");
}

}  // namespace
