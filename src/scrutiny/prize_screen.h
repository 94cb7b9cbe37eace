#pragma once
// The prize table "PREMIOS ESCRUTINIO": how many columns reached 15, 14, ... 0 hits.
#include <array>
#include <cstdint>

namespace scrutiny {

// Index = hits (15 also counted at 14), as the count leaves them.
using PrizeCounters = std::array<uint32_t, 16>;

// The framed table at column 54, row 1: 21 columns by 19 rows.
void ShowPrizes(const PrizeCounters& prizes);
// Blanks the table's area in the screen's background colour.
void ClearPrizes();

}  // namespace scrutiny
