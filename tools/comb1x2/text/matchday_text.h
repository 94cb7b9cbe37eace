#pragma once
// The matchday record as the organiser reads and writes it: the signs of its winning column as
// text, and the whole record as text for people and as JSON for scripts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/formats/matchday_format.h"

namespace comb1x2 {

// 15 characters 1, X (or x), 2, or '-' for a match without a sign; none when the text is not that.
std::optional<std::array<uint8_t, 16>> ParseWinningSigns(std::string_view text);
// The 15 signs with '-' where none is set (and '?' for a byte the program would not accept).
std::string WinningSignsText(const app::MatchdayRecord& record);

// The program's match panel shows this many characters of a club name; the rest is not seen.
inline constexpr size_t kClubNameShown = 11;
struct CutClubName {
  std::string name;   // the whole name, UTF-8
  std::string shown;  // what the panel shows of it
};
// The club names of the record that are longer than the panel shows, in the record's order.
std::vector<CutClubName> CutClubNames(const app::MatchdayRecord& record);

// Club name `index` (0-29: home then away of each match) as UTF-8.
std::string ClubName(const app::MatchdayRecord& record, size_t index);
// "1995/96"; "ninguna" for the year that means no season.
std::string SeasonText(uint16_t season);

// "Jornada: 23", "Temporada: 1995/96", the 15 matches, the winning column.
std::string MatchdayText(const app::MatchdayRecord& record);
// {"matchday": 23, "season": 1995, "matches": [{"home": "...", "away": "..."}, ...],
//  "winning": "1X2-..."}; "season" is null for 1900. Where names are longer than the panel
//  shows, "cut": [{"name": "...", "shown": "..."}, ...] follows.
std::string MatchdayJson(const app::MatchdayRecord& record);

}  // namespace comb1x2
