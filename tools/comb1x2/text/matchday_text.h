#pragma once
// The matchday record as the organiser reads and writes it: the signs of its winning column as
// text, and the whole record as text for people and as JSON for scripts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/formats/matchday_format.h"

namespace comb1x2 {

// 15 characters 1, X (or x), 2, or '-' for a match without a sign; none when the text is not that.
std::optional<std::array<uint8_t, 16>> ParseWinningSigns(std::string_view text);
// The 15 signs with '-' where none is set (and '?' for a byte the program would not accept).
std::string WinningSignsText(const app::MatchdayRecord& record);

// "Jornada: 23", "Temporada: 1995/96", the 15 matches, the winning column.
std::string MatchdayText(const app::MatchdayRecord& record);
// {"matchday": 23, "season": 1995, "matches": [{"home": "...", "away": "..."}, ...],
//  "winning": "1X2-..."}; "season" is null for 1900.
std::string MatchdayJson(const app::MatchdayRecord& record);

}  // namespace comb1x2
