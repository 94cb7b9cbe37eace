#pragma once
// The matchday record's format: what JORNADA.1X2 holds, and its bytes. Pure: no state, no DOS,
// so that a host tool can read and write the record without the program.
#include <array>
#include <cstdint>
#include <span>

#include "screen/packed_column.h"

namespace app {

inline constexpr size_t kMatchdayRecordBytes = 620;
inline constexpr size_t kClubNameBytes = 20;
inline constexpr size_t kClubNamesBytes = 2 * kClubNameBytes * screen::kMatches;  // 600
inline constexpr uint16_t kNoSeason = 1900;  // the default: no season is shown

// The WinningColumn's byte for each sign: 4 "1", 2 "X", 1 "2", 0 not entered.
inline constexpr uint8_t kSignOne = 4;
inline constexpr uint8_t kSignX = 2;
inline constexpr uint8_t kSignTwo = 1;
inline constexpr uint8_t kSignNotEntered = 0;

// Little-endian, 620 bytes: matchday u16, season u16, 15 x (home 20, away 20), winning 16.
struct MatchdayRecord {
  uint16_t matchday = 0;
  uint16_t season = kNoSeason;
  std::array<uint8_t, kClubNamesBytes> club_names{};  // per match home then away, NUL-ended or full
  std::array<uint8_t, 16> winning{};                  // 15 signs and one spare byte
};

// The file's bytes and back.
std::array<uint8_t, kMatchdayRecordBytes> EncodeMatchday(const MatchdayRecord& record);
MatchdayRecord DecodeMatchday(std::span<const uint8_t, kMatchdayRecordBytes> bytes);

// Whether every one of the 15 signs is set (4, 2 or 1).
bool WinningColumnComplete(const MatchdayRecord& record);
std::array<uint8_t, screen::kMatches> WinningSigns(const MatchdayRecord& record);

}  // namespace app
