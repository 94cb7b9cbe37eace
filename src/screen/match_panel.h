#pragma once
// The panel of the fifteen matches of a matchday: the header with matchday and season, the match
// numbers, the home and away clubs and three columns of signs.
#include <array>
#include <cstdint>
#include <span>

#include "screen/packed_column.h"

namespace screen {

inline constexpr int kClubNameBytes = 20;  // a shorter name ends with a 0
inline constexpr int kClubNamesBytes = 2 * kMatches * kClubNameBytes;
inline constexpr int kSignColumns = 3;
inline constexpr uint16_t kNoSeason = 1900;

// Columns that show no sign at all: every match holds the blank code.
inline constexpr std::array<PackedColumn, kSignColumns> kBlankSignColumns = {
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

// The panel, `width` columns by 23 rows, with its top edge on screen row 1 and its left edge on
// the panel column of the screen; the origin is as it was afterwards. Club names: home then
// away for match 1, then match 2, and so on.
void DrawMatchPanel(uint8_t panel_column, uint16_t matchday, uint16_t season,
                    std::span<const uint8_t, kClubNamesBytes> club_names,
                    std::span<const PackedColumn, kSignColumns> sign_columns, uint8_t width);

}  // namespace screen
