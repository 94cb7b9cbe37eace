/*
 * Converts the matchday record to and from its 620 bytes, and judges whether its winning column
 * can be used. Numbers are put together byte by byte, so the layout depends on neither the
 * machine's byte order nor the structure's padding. Decoding checks no values;
 * WinningColumnComplete is the test to make before WinningSigns is used for a count.
 */
#include "app/formats/matchday_format.h"

#include <algorithm>

namespace app {
namespace {

constexpr size_t kClubsOffset = 4;
// 4 + 600 bytes of club names; the 16 bytes from here end at 620.
constexpr size_t kWinningOffset = 604;

}  // namespace

std::array<uint8_t, kMatchdayRecordBytes> EncodeMatchday(const MatchdayRecord& r) {
  std::array<uint8_t, kMatchdayRecordBytes> b{};
  b[0] = static_cast<uint8_t>(r.matchday);
  b[1] = static_cast<uint8_t>(r.matchday >> 8);
  b[2] = static_cast<uint8_t>(r.season);
  b[3] = static_cast<uint8_t>(r.season >> 8);
  std::copy(r.club_names.begin(), r.club_names.end(), b.begin() + kClubsOffset);
  std::copy(r.winning.begin(), r.winning.end(), b.begin() + kWinningOffset);
  return b;
}

MatchdayRecord DecodeMatchday(std::span<const uint8_t, kMatchdayRecordBytes> b) {
  MatchdayRecord r;
  r.matchday = static_cast<uint16_t>(b[0] | (b[1] << 8));
  r.season = static_cast<uint16_t>(b[2] | (b[3] << 8));
  std::copy_n(b.begin() + kClubsOffset, kClubNamesBytes, r.club_names.begin());
  std::copy_n(b.begin() + kWinningOffset, r.winning.size(), r.winning.begin());
  return r;
}

bool WinningColumnComplete(const MatchdayRecord& r) {
  // The spare 16th byte is not looked at. A mix of signs such as 6 fails just as 0 does.
  return std::all_of(r.winning.begin(), r.winning.begin() + screen::kMatches,
                     [](uint8_t s) { return s == kSignOne || s == kSignX || s == kSignTwo; });
}

std::array<uint8_t, screen::kMatches> WinningSigns(const MatchdayRecord& r) {
  std::array<uint8_t, screen::kMatches> signs{};
  std::copy_n(r.winning.begin(), screen::kMatches, signs.begin());
  return signs;
}

}  // namespace app
