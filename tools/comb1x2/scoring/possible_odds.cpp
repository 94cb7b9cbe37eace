/*
 * Turns lines of odds into three probabilities per match, starting from a third each and
 * overwriting the matches that have a line. A line is cut at its '#' and trimmed, parsed for its
 * form, then checked against the partial column and the lines already taken, and only after that
 * stored. The first fault ends the reading with a reason that names the line; rows stored before
 * it stay, so the table is meant for use only after a true result.
 */
#include "comb1x2/scoring/possible_odds.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "comb1x2/text/bounded_line.h"
#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

struct OddsLine {
  int match = 0;  // 1-15
  std::array<double, 3> odds{};
};

// The '\r' goes too, so a file with CRLF line ends reads the same. The result is a view into the
// caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A probability as the organiser writes it: 0.45, or 0,45 in the Spanish way.
bool ParseProbability(std::string text, double& value) {
  // from_chars takes only the point as decimal mark, whatever the locale.
  for (char& c : text)
    if (c == ',') c = '.';
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // The end check refuses leftovers, such as the exponent of 1e-1, which the fixed format leaves
  // unread. from_chars also accepts "inf" and "nan"; a nan would pass the sign and sum tests of
  // FaultOf, since its comparisons are false.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// "N: P1 PX P2"; false when the line is not of that form.
bool ParseOddsLine(std::string_view text, OddsLine& line) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view number = Trimmed(text.substr(0, colon));
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), line.match);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return false;
  std::istringstream words{std::string(text.substr(colon + 1))};
  std::string word;
  for (double& p : line.odds)
    if (!(words >> word) || !ParseProbability(word, p)) return false;
  return !(words >> word);
}

std::string Decimal(double value) {
  std::ostringstream text;
  text.precision(6);
  text << value;
  std::string shown = text.str();
  for (char& c : shown)
    if (c == '.') c = ',';
  return shown;
}

// Why the line cannot be taken, or nothing.
std::string FaultOf(const OddsLine& line, const PartialColumn& partial,
                    const std::array<uint64_t, screen::kMatches>& line_of_match) {
  // The range is tested first because the match then indexes line_of_match.
  if (line.match < 1 || line.match > screen::kMatches)
    return "no hay partido " + std::to_string(line.match) + " (son del 1 al 15)";
  const int m = line.match - 1;
  if (std::find(partial.unknown.begin(), partial.unknown.end(), m) == partial.unknown.end())
    return "el partido " + std::to_string(line.match) + " ya tiene resultado";
  // 0 means no line yet, as lines are numbered from 1.
  if (line_of_match[m] != 0)
    return "el partido " + std::to_string(line.match) + " ya tiene probabilidades en la línea " +
           Grouped(line_of_match[m]);
  // The sum alone would not catch this: 1.2, -0.2 and 0 also sum to 1.
  for (double p : line.odds)
    if (p < 0) return "probabilidad negativa";
  const double sum = line.odds[0] + line.odds[1] + line.odds[2];
  if (std::fabs(sum - 1) > kOddsSumTolerance)
    return "las probabilidades suman " + Decimal(sum) + " (deben sumar 1)";
  return {};
}

}  // namespace

SignOdds EvenOdds() {
  SignOdds odds;
  for (auto& match : odds) match = {1.0 / 3, 1.0 / 3, 1.0 / 3};
  return odds;
}

bool ReadOdds(std::istream& in, const std::string& name, const PartialColumn& partial,
              SignOdds& odds, std::string& reason) {
  odds = EvenOdds();
  std::array<uint64_t, screen::kMatches> line_of_match{};
  std::string text;
  uint64_t number = 0;
  for (LineRead read; (read = ReadBoundedLine(in, text)) != LineRead::kEnd;) {
    // Blank and comment lines count too, so the number is the line's place in the file.
    ++number;
    const std::string where = name + ", línea " + Grouped(number) + ": ";
    if (read == LineRead::kTooLong) {
      reason = where + "más de " + Grouped(kLongestInputLine) + " bytes";
      return false;
    }
    const std::string_view line = Trimmed(std::string_view(text).substr(0, text.find('#')));
    if (line.empty()) continue;
    OddsLine parsed;
    if (!ParseOddsLine(line, parsed)) {
      reason = where + "debe ser «partido: P1 PX P2»";
      return false;
    }
    const std::string fault = FaultOf(parsed, partial, line_of_match);
    if (!fault.empty()) {
      reason = where + fault;
      return false;
    }
    const int m = parsed.match - 1;
    line_of_match[m] = number;
    // FaultOf has bounded the sum close to 1, so it cannot be 0. For example 0.5, 0.3 and 0.1995
    // sum to 0.9995, and 0.5 is stored as about 0.50025.
    const double sum = parsed.odds[0] + parsed.odds[1] + parsed.odds[2];
    for (int sign = 0; sign < 3; ++sign) odds[m][sign] = parsed.odds[sign] / sum;
  }
  // A read error that ended the loop would otherwise pass as a complete file with fewer lines.
  if (in.bad()) {
    reason = "no se puede leer " + name;
    return false;
  }
  return true;
}

bool ReadOddsFile(const std::string& file, std::istream& standard_input,
                  const PartialColumn& partial, SignOdds& odds, std::string& reason) {
  if (file == "-") return ReadOdds(standard_input, "la entrada estándar", partial, odds, reason);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    reason = "no se puede leer " + file;
    return false;
  }
  return ReadOdds(in, file, partial, odds, reason);
}

}  // namespace comb1x2
