#include "screen/match_panel.h"

#include <algorithm>

#include "pc/memory.h"
#include "pc/text/text.h"
#include "screen/lined_box.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace screen {
namespace {

constexpr uint8_t kPanelHeight = 23;
constexpr uint8_t kPanelTopRow = 1;
constexpr uint8_t kHeaderRow = 1;
constexpr uint8_t kMatchdayLabelColumn = 5;
constexpr uint8_t kHomeColumn = 5;
constexpr uint8_t kNumberColumn = 1;

constexpr AttributePair kFrame{0x0E, 0x0F};
constexpr AttributePair kLabels{0x02, 0x0F};
constexpr AttributePair kFigures{0x0F, 0x0F};
constexpr AttributePair kNames{0x07, 0x0F};
constexpr uint8_t kSignAttribute = 0x0F;  // on colour and monochrome alike
constexpr uint8_t kTopLeftCorner = 0xDA;

// Ref: the matchday sheet: matches grouped 4, 4, 3, 3 and the fifteenth alone.
constexpr std::array<uint8_t, kMatches> kMatchRows = {3,  4,  5,  6,  8,  9,  10, 11,
                                                      13, 14, 15, 17, 18, 19, 21};

// The line table of the panel; the widths and the first vertical line's column are put in for
// each drawing.
constexpr int kDividers = 5;   // records 0-4
constexpr int kSignsLine = 5;  // the vertical line left of the signs
constexpr int kLines = 7;
constexpr std::array<LineRecord, kLines> kPanelLines = {{
    {0, 2, kLineHS, 0},
    {0, 7, kLineHS, 0},
    {0, 12, kLineHS, 0},
    {0, 16, kLineHS, 0},
    {0, 20, kLineHS, 0},
    {0, 2, kLineVS, 21},
    {3, 0, kLineVS, 23},
}};

struct HeaderLabels {
  uint8_t widest;  // the class holds panels up to this width
  const uint8_t* matchday;
  const uint8_t* season;
  uint8_t season_offset;  // the season label's column is the width less this
  uint8_t matchday_column;
};

constexpr auto kShortMatchday = "J:"_cp850;
constexpr auto kShortSeason = "T:     /"_cp850;
constexpr auto kMediumMatchday = "Jorn:"_cp850;
constexpr auto kMediumSeason = "Temp:     /"_cp850;
constexpr auto kLongMatchday = "Jornada:"_cp850;
constexpr auto kLongSeason = "Temporada:     /"_cp850;
constexpr auto kSlash = "/"_cp850;
constexpr auto kBlank = " "_cp850;
constexpr auto kShortSeasonPrefix = "T:"_cp850;
constexpr uint8_t kNarrowestClassLimit = 24;

// clang-format off
constexpr std::array<HeaderLabels, 4> kHeaderClasses = {{
  // up to width  matchday label          season label          season column  matchday column
  {24,            kShortMatchday.data(),  kShortSeason.data(),   9,             7},
  {29,            kShortMatchday.data(),  kShortSeason.data(),  12,             8},
  {37,            kMediumMatchday.data(), kMediumSeason.data(), 15,            11},
  {255,           kLongMatchday.data(),   kLongSeason.data(),   20,            14},
}};
// clang-format on

const HeaderLabels& HeaderClassOf(uint8_t width) {
  for (const HeaderLabels& c : kHeaderClasses)
    if (width <= c.widest) return c;
  return kHeaderClasses.back();
}

// The name length: (width - 20) / 2 + 1, never below 0.
uint8_t NameLengthOf(uint8_t width) {
  return static_cast<uint8_t>(std::max(0, (int{width} - 20) / 2 + 1));
}

uint8_t Less(uint8_t width, int amount) { return static_cast<uint8_t>(width - amount); }

void DrawFrameAndLines(uint8_t width) {
  std::array<LineRecord, kLines> lines = kPanelLines;
  for (int i = 0; i < kDividers; ++i) lines[i].length = width;
  lines[kSignsLine].column = Less(width, 9);
  const auto table = MakeLineTable(lines);
  DrawLinedBox(0, 0, width, kPanelHeight, kFrame, 0, kFrameSingle, table);
}

// The top-left corner cut away to the screen's background, so the header starts at column 3 and
// the number column at row 2.
void CutNotch(uint8_t background) {
  ClearRect(0, 0, 3, 2, {background, background}, 0);
  FillRun(0, 2, kTopLeftCorner, kFrame, 0, 1);
  FillRun(3, 0, kTopLeftCorner, kFrame, 0, 1);
}

void DrawHeader(uint16_t matchday, uint16_t season, uint8_t width) {
  const HeaderLabels& labels = HeaderClassOf(width);
  const uint8_t season_label_column = Less(width, labels.season_offset);
  PrintText(kMatchdayLabelColumn, kHeaderRow, labels.matchday, kLabels, 0);
  PrintText(season_label_column, kHeaderRow, labels.season, kLabels, 0);
  PrintNumber(matchday, labels.matchday_column, kHeaderRow, kFigures, 0, 2, kJustifyRight);
  if (season != kNoSeason) {
    PrintNumber(season, Less(width, 9), kHeaderRow, kFigures, 0, 0, kJustifyRight);
    const auto next = static_cast<uint16_t>(season + 1);
    const uint8_t digits[3] = {static_cast<uint8_t>('0' + next / 10 % 10),
                               static_cast<uint8_t>('0' + next % 10), 0};
    PrintText(Less(width, 4), kHeaderRow, digits, kFigures, 0);
  }
  if (width <= kNarrowestClassLimit) {
    // The narrow header shows the season as T:95/96 over the four-digit year.
    PrintText(season_label_column, kHeaderRow, kShortSeasonPrefix.data(), kLabels, 0);
    PrintText(static_cast<uint8_t>(season_label_column + 4), kHeaderRow, kSlash.data(), kLabels, 0);
    PrintText(static_cast<uint8_t>(season_label_column + 7), kHeaderRow, kBlank.data(), kLabels, 0);
  }
}

// A name field of 20 bytes, cut at its 0 or at its end: never read beyond its own field.
void PrintName(std::span<const uint8_t> field, uint8_t column, uint8_t row, uint8_t length) {
  std::array<uint8_t, kClubNameBytes + 1> name{};
  std::copy(field.begin(), field.end(), name.begin());
  if (length > 0) PrintText(column, row, name.data(), kNames, 0, length);
}

void DrawMatches(std::span<const uint8_t, kClubNamesBytes> club_names, uint8_t width) {
  const uint8_t name_length = NameLengthOf(width);
  const auto away_column = static_cast<uint8_t>(width - 10 - name_length);
  for (int i = 0; i < kMatches; ++i) {
    const uint8_t row = kMatchRows[i];
    PrintNumber(static_cast<uint32_t>(i + 1), kNumberColumn, row, kLabels, 0, 2, kJustifyRight);
    PrintName(club_names.subspan(2 * i * kClubNameBytes, kClubNameBytes), kHomeColumn, row,
              name_length);
    PrintName(club_names.subspan((2 * i + 1) * kClubNameBytes, kClubNameBytes), away_column, row,
              name_length);
  }
}

void DrawSigns(std::span<const PackedColumn, kSignColumns> sign_columns, uint8_t width) {
  for (int k = 0; k < kSignColumns; ++k) {
    const std::array<uint8_t, kMatches> signs = ColumnText(sign_columns[k]);
    const uint8_t column = Less(width, 7 - 2 * k);
    for (int m = 0; m < kMatches; ++m)
      FillRun(column, kMatchRows[m], signs[m], {kSignAttribute, kSignAttribute}, 0, 1);
  }
}

}  // namespace

void DrawMatchPanel(uint8_t panel_column, uint16_t matchday, uint16_t season,
                    std::span<const uint8_t, kClubNamesBytes> club_names,
                    std::span<const PackedColumn, kSignColumns> sign_columns, uint8_t width) {
  const uint16_t saved_origin = OriginWord();
  SetOrigin(panel_column, kPanelTopRow);
  const uint8_t background = pc::PeekByte(pc::Advance(CellAddress(0, 0, 0), 1));
  DrawFrameAndLines(width);
  CutNotch(background);
  PaintRect(0, 2, 3, 21, kLabels, 0);
  DrawHeader(matchday, season, width);
  DrawMatches(club_names, width);
  DrawSigns(sign_columns, width);
  SetOriginWord(saved_origin);
}

}  // namespace screen
