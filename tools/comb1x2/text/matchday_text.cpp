/*
 * Shows a matchday record as text or JSON, and parses a typed winning column into the record's
 * sign bytes. MatchdayText and MatchdayJson walk the matches in order, take the names through
 * ClubField and FieldText, and end with the signs from WinningSignsText. The JSON also lists the
 * names that CutClubNames finds too long for the panel. Nothing here changes a record.
 */
#include "comb1x2/text/matchday_text.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

struct SignByte {
  char sign;
  uint8_t byte;
};
// Used in both directions, from character to byte when parsing and from byte to character when
// showing, so the two cannot drift apart.
constexpr SignByte kSigns[] = {
    {'1', app::kSignOne}, {'X', app::kSignX}, {'2', app::kSignTwo}, {'-', app::kSignNotEntered}};

// Match m, from 0, has its home club at index 2m and its away club at 2m + 1, so the third match
// uses fields 4 and 5. The span points into the record, which must outlive it, and index must stay
// below 30.
std::span<const uint8_t> ClubField(const app::MatchdayRecord& record, size_t index) {
  return std::span<const uint8_t>(record.club_names)
      .subspan(index * app::kClubNameBytes, app::kClubNameBytes);
}

}  // namespace

std::string SeasonText(uint16_t season) {
  if (season == app::kNoSeason) return "ninguna";
  char text[16];
  // The remainder keeps the second year at two digits: 1995 gives "1995/96" and 1999 gives
  // "1999/00".
  std::snprintf(text, sizeof text, "%u/%02u", static_cast<unsigned>(season), (season + 1u) % 100u);
  return text;
}

std::string ClubName(const app::MatchdayRecord& record, size_t index) {
  return FieldText(ClubField(record, index));
}

std::optional<std::array<uint8_t, 16>> ParseWinningSigns(std::string_view text) {
  // The length test also keeps the loop inside the 16-byte array, whose last byte has no match and
  // stays 0.
  if (text.size() != screen::kMatches) return std::nullopt;
  std::array<uint8_t, 16> winning{};
  for (size_t m = 0; m < text.size(); ++m) {
    // Only the lower-case x needs folding, as the other signs have no case.
    const char c = text[m] == 'x' ? 'X' : text[m];
    const auto found = std::find_if(std::begin(kSigns), std::end(kSigns),
                                    [c](const SignByte& s) { return s.sign == c; });
    if (found == std::end(kSigns)) return std::nullopt;
    winning[m] = found->byte;
  }
  return winning;
}

std::string WinningSignsText(const app::MatchdayRecord& record) {
  std::string text;
  for (size_t m = 0; m < screen::kMatches; ++m) {
    const auto found = std::find_if(std::begin(kSigns), std::end(kSigns),
                                    [&](const SignByte& s) { return s.byte == record.winning[m]; });
    // An unknown byte becomes '?' instead of stopping the listing, so a damaged record can still
    // be shown.
    text += found == std::end(kSigns) ? '?' : found->sign;
  }
  return text;
}

std::string MatchdayText(const app::MatchdayRecord& record) {
  std::string text = "Jornada: " + std::to_string(record.matchday) + "\n";
  text += "Temporada: " + SeasonText(record.season) + "\n";
  for (size_t m = 0; m < screen::kMatches; ++m) {
    char number[8];
    std::snprintf(number, sizeof number, "%2zu ", m + 1);
    text += number + FieldText(ClubField(record, 2 * m)) + " / " +
            FieldText(ClubField(record, 2 * m + 1)) + "\n";
  }
  return text + "Columna: " + WinningSignsText(record) + "\n";
}

std::string MatchdayJson(const app::MatchdayRecord& record) {
  std::string json = "{\"matchday\": " + std::to_string(record.matchday) + ", \"season\": ";
  json += record.season == app::kNoSeason ? "null" : std::to_string(record.season);
  json += ", \"matches\": [";
  for (size_t m = 0; m < screen::kMatches; ++m) {
    if (m > 0) json += ", ";
    json += "{\"home\": " + JsonString(FieldText(ClubField(record, 2 * m))) +
            ", \"away\": " + JsonString(FieldText(ClubField(record, 2 * m + 1))) + "}";
  }
  // The signs need no JSON escaping, since WinningSignsText yields only 1, X, 2, '-' and '?'.
  json += "], \"winning\": \"" + WinningSignsText(record) + "\"";
  const std::vector<CutClubName> cut = CutClubNames(record);
  if (!cut.empty()) {
    json += ", \"cut\": [";
    for (size_t i = 0; i < cut.size(); ++i)
      json += std::string(i > 0 ? ", " : "") + "{\"name\": " + JsonString(cut[i].name) +
              ", \"shown\": " + JsonString(cut[i].shown) + "}";
    json += "]";
  }
  return json + "}";
}

std::vector<CutClubName> CutClubNames(const app::MatchdayRecord& record) {
  std::vector<CutClubName> cut;
  for (size_t club = 0; club < 2 * screen::kMatches; ++club) {
    const std::span<const uint8_t> field = ClubField(record, club);
    // Without a NUL, find returns the end of the field and the length is the full 20 bytes.
    const size_t length = std::find(field.begin(), field.end(), 0) - field.begin();
    // One byte is one character in code page 850, so cutting before the conversion to UTF-8 cannot
    // split a letter. A name of 11 characters is not listed; one of 12 is, with its last character
    // missing from shown.
    if (length > kClubNameShown)
      cut.push_back({FieldText(field), FieldText(field.first(kClubNameShown))});
  }
  return cut;
}

}  // namespace comb1x2
