#pragma once
// The organiser's forecast: for each of the 15 matches the signs it allows (a fixed sign, a
// double or a triple), read from the command line or from a file, and its development, every
// column those signs allow.
#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/packed_column.h"

namespace comb1x2 {

// Per match the signs the forecast allows: bit 0 '1', bit 1 'X', bit 2 '2' (1 to 3 bits set).
struct Forecast {
  std::array<uint8_t, 15> allowed{};
};
struct ForecastError {
  size_t position = 0;  // 1-based: the character of a text, the line of a file
  std::string why;      // in Spanish, for the user
};

// "1 X2 1X2 1 2 …": 15 match signs separated by blanks or commas (x in lower case too).
bool ParseForecast(std::string_view text, Forecast& forecast, ForecastError& error);
// One match's signs a line, '#' comments.
bool ParseForecastFile(std::istream& in, Forecast& forecast, ForecastError& error);

uint64_t DevelopmentSize(const Forecast& forecast);  // 3^triples × 2^doubles

// The bit of a sign code in `allowed` (kSign1 → 1, kSignX → 2, kSign2 → 4).
constexpr uint8_t AllowedBit(screen::SignCode code) { return static_cast<uint8_t>(1u << code); }
constexpr bool Allows(const Forecast& forecast, int match, screen::SignCode code) {
  return (forecast.allowed[match] & AllowedBit(code)) != 0;
}
// A column lies in the development when every match holds a sign its forecast allows; the
// exclusion mark is not looked at.
bool InDevelopment(const Forecast& forecast, screen::PackedColumn column);

// The forecast that allows every sign of every match: the whole 3^15.
Forecast AllTriples();
// A pure forecast: `triples` matches of three signs from match 1 on, then `doubles` of 1 and X,
// the other matches 1.
Forecast PureForecast(int triples, int doubles);
// The forecast written as it is read: "1 X2 1X2 …".
std::string ForecastText(const Forecast& forecast);

// Every column of the development, in the order of its text: match 1 varies slowest and each
// match's signs go 1, X, 2. Mark bits 0.
std::vector<screen::PackedColumn> Development(const Forecast& forecast);

}  // namespace comb1x2
