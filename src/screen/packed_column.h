#pragma once
// The packed column: 15 matches of two bits each in 32 bits, the exclusion mark in bits 30-31.
// Library data shared by the match panel, which draws columns, and the combination reader, which
// tests and counts them.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace screen {

inline constexpr int kMatches = 15;

using PackedColumn = uint32_t;

// clang-format off
enum SignCode : uint8_t {
  kSign1       = 0,
  kSignX       = 1,
  kSign2       = 2,
  kSignInvalid = 3,
};
// The character each code is shown as: "1", "X", "2", and a blank for the invalid code.
inline constexpr std::array<uint8_t, 4> kSignCharacters = {'1', 'X', '2', ' '};
// The WinningColumn's byte for each code (4 "1", 2 "X", 1 "2"); 0 is a match not entered.
inline constexpr std::array<uint8_t, 4> kWinningBytes = {4, 2, 1, 0};
// clang-format on

inline constexpr PackedColumn kExclusionMark = 0xC0000000u;
// The field of match 15, which the errors among matches 1-14 leave out.
inline constexpr PackedColumn kMatch15Field = 0x30000000u;

// Match 0 to 14 (match k of the sheet is index k - 1).
constexpr SignCode SignOfMatch(PackedColumn column, int match) {
  return static_cast<SignCode>((column >> (2 * match)) & 3u);
}
constexpr PackedColumn WithSign(PackedColumn column, int match, SignCode code) {
  const int shift = 2 * match;
  return (column & ~(3u << shift)) | (static_cast<PackedColumn>(code) << shift);
}

// Excluded exactly when both mark bits are set.
constexpr bool IsExcluded(PackedColumn column) {
  return (column & kExclusionMark) == kExclusionMark;
}
// Valid when no match holds the invalid code.
constexpr bool HasOnlyValidSigns(PackedColumn column) {
  for (int m = 0; m < kMatches; ++m)
    if (SignOfMatch(column, m) == kSignInvalid) return false;
  return true;
}

// A column as it lies in a file: four bytes, least significant first.
constexpr PackedColumn ColumnFromBytes(const uint8_t* bytes) {
  return static_cast<PackedColumn>(bytes[0]) | (static_cast<PackedColumn>(bytes[1]) << 8) |
         (static_cast<PackedColumn>(bytes[2]) << 16) | (static_cast<PackedColumn>(bytes[3]) << 24);
}

constexpr SignCode SignCodeOfCharacter(uint8_t c) {
  switch (c) {
    case '1': return kSign1;
    case 'X':
    case 'x': return kSignX;
    case '2': return kSign2;
    default: return kSignInvalid;
  }
}

constexpr SignCode SignCodeOfWinningByte(uint8_t b) {
  switch (b) {
    case 4: return kSign1;
    case 2: return kSignX;
    case 1: return kSign2;
    default: return kSignInvalid;
  }
}

// The text form: 15 sign characters.
constexpr std::array<uint8_t, kMatches> ColumnText(PackedColumn column) {
  std::array<uint8_t, kMatches> text{};
  for (int m = 0; m < kMatches; ++m) text[m] = kSignCharacters[SignOfMatch(column, m)];
  return text;
}

// Parses 15 characters; a character other than 1, X, x, 2 gives the invalid code and makes the
// column invalid (nothing returned). The mark bits stay 0.
struct ParsedColumn {
  PackedColumn column = 0;
  bool valid = false;
};
constexpr ParsedColumn ParseColumnText(std::string_view text) {
  ParsedColumn parsed{0, text.size() == kMatches};
  for (int m = 0; m < kMatches && m < static_cast<int>(text.size()); ++m) {
    const SignCode code = SignCodeOfCharacter(static_cast<uint8_t>(text[m]));
    if (code == kSignInvalid) parsed.valid = false;
    parsed.column = WithSign(parsed.column, m, code);
  }
  return parsed;
}

// The WinningColumn (15 bytes of 4, 2, 1 or 0) packed: any other byte gives the invalid code.
constexpr PackedColumn PackWinningColumn(const std::array<uint8_t, kMatches>& winning) {
  PackedColumn column = 0;
  for (int m = 0; m < kMatches; ++m)
    column = WithSign(column, m, SignCodeOfWinningByte(winning[m]));
  return column;
}
constexpr std::array<uint8_t, kMatches> UnpackWinningColumn(PackedColumn column) {
  std::array<uint8_t, kMatches> winning{};
  for (int m = 0; m < kMatches; ++m) winning[m] = kWinningBytes[SignOfMatch(column, m)];
  return winning;
}

}  // namespace screen
