/*
 * Turns the text or file of a 15-match forecast into one sign mask per match, and turns such masks
 * back into text, a size or the full list of columns. Both parsers cut their input into single
 * matches, hand each to the same mask builder and stop at the first error, with a position and a
 * Spanish message. The rest reads a finished forecast and shares no state, so calls need no order
 * beyond having parsed or built one first.
 */
#include "comb1x2/generator/forecast.h"

#include "comb1x2/text/bounded_line.h"

namespace comb1x2 {
namespace {

using screen::kMatches;

// Carriage return counts as blank, so one left at the end of a line is trimmed like a space.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Goes through unsigned char so that a byte above 0x7F gives valid table indexes; byte 0xC3, for
// instance, is written as \xC3.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
}

// One match's signs, `text` holding nothing but sign characters. `first` is the position of its
// first character, for the error.
bool ParseMatch(std::string_view text, size_t first, int match, uint8_t& allowed,
                ForecastError& error) {
  // Signs are OR-ed into the mask, so X2 gives 2 | 4 = 6. Empty text would pass and leave 0, but
  // both callers hand over at least one character.
  allowed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const screen::SignCode code = screen::SignCodeOfCharacter(static_cast<uint8_t>(text[i]));
    if (code == screen::kSignInvalid) {
      error = {first + i, "signo no válido " + Shown(text[i]) + " (se esperan 1, X, 2)"};
      return false;
    }
    if ((allowed & AllowedBit(code)) != 0) {
      error = {first + i,
               "el partido " + std::to_string(match + 1) + " repite el signo " + Shown(text[i])};
      return false;
    }
    allowed |= AllowedBit(code);
  }
  return true;
}

}  // namespace

bool ParseForecast(std::string_view text, Forecast& forecast, ForecastError& error) {
  Forecast read;
  int matches = 0;
  bool comma_since_match = false;  // a comma seen since the last match (or the start)
  size_t i = 0;
  // Each turn skips separators, then takes one run of characters as a match. "1 , X" passes, while
  // "1,,X" stops at the second comma, position 3.
  while (true) {
    while (i < text.size() && (IsBlank(text[i]) || text[i] == ',')) {
      if (text[i] == ',') {
        // A comma stands between two matches: one at the start or after another is an empty match.
        if (matches == 0 || comma_since_match) {
          error = {i + 1, "falta un partido antes de la coma"};
          return false;
        }
        comma_since_match = true;
      }
      ++i;
    }
    if (i == text.size()) break;
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != ',') ++end;
    // Must come before the parse below, which would otherwise write past the 15 masks.
    if (matches == kMatches) {
      error = {i + 1, "sobran partidos: el pronóstico tiene 15"};
      return false;
    }
    if (!ParseMatch(text.substr(i, end - i), i + 1, matches, read.allowed[matches], error))
      return false;
    ++matches;
    comma_since_match = false;
    i = end;
  }
  if (comma_since_match) {
    error = {text.size(), "falta un partido después de la coma"};
    return false;
  }
  if (matches < kMatches) {
    error = {text.size() + 1, "faltan partidos: hay " + std::to_string(matches) + " de 15"};
    return false;
  }
  // Assigned only after every check, so a failed parse leaves the caller's forecast as it was.
  forecast = read;
  return true;
}

bool ParseForecastFile(std::istream& in, Forecast& forecast, ForecastError& error) {
  Forecast read;
  int matches = 0;
  size_t number = 0;
  std::string line;
  for (LineRead got; (got = ReadBoundedLine(in, line)) != LineRead::kEnd;) {
    // Blank and comment lines count too, so errors give the real line of the file.
    ++number;
    if (got == LineRead::kTooLong) {
      error = {number, "línea demasiado larga"};
      return false;
    }
    std::string_view text = line;
    // Without a '#', find returns npos and substr keeps the whole line.
    text = text.substr(0, text.find('#'));
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) --last;
    if (first == last) continue;
    const std::string_view signs = text.substr(first, last - first);
    if (matches == kMatches) {
      error = {number, "sobran partidos: el pronóstico tiene 15"};
      return false;
    }
    for (const char c : signs)
      if (IsBlank(c) || c == ',') {
        error = {number, "un partido por línea"};
        return false;
      }
    if (!ParseMatch(signs, 1, matches, read.allowed[matches], error)) {
      // Replaces the character position set by the match parser, since file errors are given by
      // line.
      error.position = number;
      return false;
    }
    ++matches;
  }
  // Tested before the count, so a broken stream is not reported as a forecast with too few
  // matches.
  if (in.bad()) {
    error = {number + 1, "no se puede leer el pronóstico"};
    return false;
  }
  if (matches < kMatches) {
    error = {number + 1, "faltan partidos: hay " + std::to_string(matches) + " de 15"};
    return false;
  }
  forecast = read;
  return true;
}

// Four triples and two doubles give 81 × 4 = 324; a match with no sign makes the product 0.
uint64_t DevelopmentSize(const Forecast& forecast) {
  uint64_t size = 1;
  for (const uint8_t allowed : forecast.allowed)
    size *= static_cast<uint64_t>(__builtin_popcount(allowed & 7u));
  return size;
}

bool InDevelopment(const Forecast& forecast, screen::PackedColumn column) {
  for (int m = 0; m < kMatches; ++m) {
    const screen::SignCode code = screen::SignOfMatch(column, m);
    if (code == screen::kSignInvalid || !Allows(forecast, m, code)) return false;
  }
  return true;
}

Forecast AllTriples() {
  Forecast forecast;
  forecast.allowed.fill(7);
  return forecast;
}

Forecast PureForecast(int triples, int doubles) {
  Forecast forecast;
  forecast.allowed.fill(AllowedBit(screen::kSign1));
  // Triples are filled before doubles and the loop stops at match 15, so 2 and 1 give 1X2 1X2 1X
  // and then twelve 1s.
  for (int m = 0; m < triples + doubles && m < kMatches; ++m)
    forecast.allowed[m] = m < triples ? 7 : AllowedBit(screen::kSign1) | AllowedBit(screen::kSignX);
  return forecast;
}

std::string ForecastText(const Forecast& forecast) {
  std::string text;
  for (int m = 0; m < kMatches; ++m) {
    if (m != 0) text += ' ';
    for (int code = screen::kSign1; code <= screen::kSign2; ++code)
      if (Allows(forecast, m, static_cast<screen::SignCode>(code)))
        text += static_cast<char>(screen::kSignCharacters[code]);
  }
  return text;
}

std::vector<screen::PackedColumn> Development(const Forecast& forecast) {
  std::vector<screen::PackedColumn> columns;
  columns.reserve(DevelopmentSize(forecast));
  // An odometer over the matches, the last one turning fastest.
  std::array<int, kMatches> sign{};
  const auto next_allowed = [&](int m, int from) {
    for (int code = from; code <= screen::kSign2; ++code)
      if (Allows(forecast, m, static_cast<screen::SignCode>(code))) return code;
    return -1;
  };
  screen::PackedColumn column = 0;
  for (int m = 0; m < kMatches; ++m) {
    sign[m] = next_allowed(m, 0);
    if (sign[m] < 0) return columns;  // a match that allows nothing develops into nothing
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(sign[m]));
  }
  while (true) {
    columns.push_back(column);
    int m = kMatches - 1;
    for (; m >= 0; --m) {
      // A match with a later allowed sign moves to it and ends the step; otherwise it returns to
      // its first sign and carries to the match before. With 1X and 12 as the last two, the order
      // is 11, 12, X1, X2.
      const int next = next_allowed(m, sign[m] + 1);
      if (next >= 0) {
        sign[m] = next;
        column = screen::WithSign(column, m, static_cast<screen::SignCode>(next));
        break;
      }
      sign[m] = next_allowed(m, 0);
      column = screen::WithSign(column, m, static_cast<screen::SignCode>(sign[m]));
    }
    // The carry has run past match 1, so every combination is already listed.
    if (m < 0) return columns;
  }
}

}  // namespace comb1x2
