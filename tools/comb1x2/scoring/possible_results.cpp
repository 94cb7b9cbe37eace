/*
 * Counts columns by class and looks up, for any way the unknown matches can end, how many columns
 * fall in each category. The partial column gives the class rule, the rule starts the tally, and
 * the columns are fed to it; only after the last one does FinishCount put the counters in base 3
 * and run the transform on them. PrizesOf then just reads the finished tables. Results and cells
 * share one numbering, the first unknown match as the most significant digit, and the functions
 * here depend on it.
 */
#include "comb1x2/scoring/possible_results.h"

#include <algorithm>

#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/scoring/possible_tally.h"
#include "comb1x2/scoring/possible_transform.h"
#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

uint64_t PowerOfThree(size_t k) {
  uint64_t p = 1;
  while (k-- > 0) p *= 3;
  return p;
}

ClassRule RuleOf(const PartialColumn& partial) {
  ClassRule rule;
  rule.known = partial.known;
  return WithUnknownMatches(rule, partial.unknown);
}

// The tally's counts carried over to the results.
PossibleCount FinishCount(const PartialColumn& partial, PossibleTally& tally, unsigned threads) {
  // The counters are converted with the tally's own rule, which tells how they are laid out; from
  // here on only the base 3 rule in `count` fits them.
  PossibleCount count{
      partial, InBaseThree(tally.rule), InBaseThree(tally.rule, FinishTally(tally)), {}};
  const ClassRule& rule = count.rule;
  count.without_errors.assign(rule.cells, 0);
  // The exact rows split these columns by their fifteenth match; the plane without errors needs
  // them together, so the sum goes into a vector of its own and the split rows stay for PrizesOf.
  for (uint32_t row = 0; row < rule.ExactRows(); ++row)
    for (uint32_t s = 0; s < rule.cells; ++s)
      count.without_errors[s] += count.counts[size_t{row} * rule.cells + s];
  ErrorPlanes planes{count.without_errors.data()};
  // With match 15 known, errors 1 to 4 are rows 2 to 5; with it unknown, rows 3 to 6.
  for (int e = 1; e < kErrorPlanes; ++e)
    planes[e] = count.counts.data() + size_t{rule.ExactRows() + e - 1} * rule.cells;
  CarryOverUnknownMatches(planes, static_cast<int>(rule.unknown.size()), threads);
  return count;
}

}  // namespace

std::optional<PartialColumn> ParsePartialColumn(std::string_view text, std::string* why) {
  std::string reason;
  PartialColumn partial;
  // Characters are compared before bytes, so the length complaint counts what was typed. Past both
  // tests each match is exactly one byte, and text[m] is match m.
  const size_t characters = CharacterCount(text);
  if (characters != screen::kMatches) {
    reason =
        "la columna parcial tiene " + Counted(characters, "signo", "signos") + " (debe tener 15)";
  } else if (text.size() != screen::kMatches) {  // a letter of more than one byte among them
    // The characters before the first byte with its high bit set give the match: two signs before
    // it mean match 3.
    const size_t first =
        std::find_if(text.begin(), text.end(), [](char c) { return c & 0x80; }) - text.begin();
    reason = "signo no válido en el partido " +
             std::to_string(CharacterCount(text.substr(0, first)) + 1) + " (debe ser 1, X, 2 o ?)";
  } else {
    for (int m = 0; m < screen::kMatches && reason.empty(); ++m) {
      const uint8_t c = static_cast<uint8_t>(text[m]);
      if (c == '?') {
        partial.unknown.push_back(m);
        continue;
      }
      const screen::SignCode code = screen::SignCodeOfCharacter(c);
      if (code != screen::kSignInvalid) {
        partial.known = screen::WithSign(partial.known, m, code);
        continue;
      }
      // Only printable ASCII is quoted; a control character or a lone high byte would garble the
      // message.
      const std::string sign = c > ' ' && c < 0x7F ? " «" + std::string(1, char(c)) + "»" : "";
      reason = "signo" + sign + " no válido en el partido " + std::to_string(m + 1) +
               " (debe ser 1, X, 2 o ?)";
    }
  }
  if (reason.empty()) return partial;
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

uint64_t ResultCount(const PartialColumn& partial) { return PowerOfThree(partial.unknown.size()); }

// Peels base 3 digits from the last unknown match back to the first. With two unknown matches,
// result 5 gives the second 5 % 3 = 2 (sign 2) and the first 1 (sign X). Pre: result <
// ResultCount(partial), as higher digits are dropped.
screen::PackedColumn ResultColumn(const PartialColumn& partial, uint64_t result) {
  screen::PackedColumn column = partial.known;
  for (size_t u = partial.unknown.size(); u-- > 0; result /= 3)
    column =
        screen::WithSign(column, partial.unknown[u], static_cast<screen::SignCode>(result % 3));
  return column;
}

std::vector<screen::PackedColumn> Completions(const PartialColumn& partial) {
  std::vector<screen::PackedColumn> completions;
  for (uint64_t r = 0; r < ResultCount(partial); ++r)
    completions.push_back(ResultColumn(partial, r));
  return completions;
}

bool CountPossible(const std::filesystem::path& folder, unsigned threads,
                   const PartialColumn& partial, PossibleCount& count, WalkStop& stop) {
  PossibleTally tally = StartTally(RuleOf(partial), threads);
  // The test's scan and the count in one pass over each file.
  FileVisitors visitors;
  visitors.scan = [&](const FileTask& task) {
    return ScanAndTallyColumns(tally, task.worker, task.file.columns);
  };
  HostCombination combination;
  CombinationSummary summary;
  // On a stop the partial tally is dropped and `count` stays as it was.
  if (!TestHostCombination(folder, threads, visitors, combination, summary, stop)) return false;
  count = FinishCount(partial, tally, threads);
  return true;
}

PossibleCount CountPossibleColumns(const PartialColumn& partial, scrutiny::Bytes columns,
                                   unsigned threads) {
  // One worker takes all the columns; `threads` serves only the transform.
  PossibleTally tally = StartTally(RuleOf(partial), 1);
  TallyColumns(tally, 0, columns);
  return FinishCount(partial, tally, threads);
}

PossiblePrizes PrizesOf(const PossibleCount& count, uint64_t result) {
  const ClassRule& rule = count.rule;
  // An unknown match 15 is last in match order, hence the lowest digit: result 5 is cell 1 with
  // the fifteenth at sign 2.
  const size_t cell = rule.match15_known ? result : result / 3;
  const size_t exact_row = rule.match15_known ? 1 : result % 3;  // fifteenth right, or its sign
  PossiblePrizes prizes{};
  prizes[0] = count.counts[exact_row * rule.cells + cell];
  // Includes the columns of prizes[0], since all the exact rows were summed.
  prizes[1] = count.without_errors[cell];
  for (uint32_t e = 1; e <= kMostPossibleErrors; ++e)
    prizes[1 + e] = count.counts[size_t{rule.ExactRows() + e - 1} * rule.cells + cell];
  return prizes;
}

}  // namespace comb1x2
