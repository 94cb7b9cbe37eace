#include "comb1x2/scoring/possible_results.h"

#include "comb1x2/scoring/possible_classes.h"
#include "scrutiny/core/fast_scoring.h"
#include "scrutiny/core/hit_count.h"

namespace comb1x2 {
namespace {

constexpr int kMatch15 = 14;
constexpr size_t kClassBlock = 4096;  // columns classed at once before they are tallied

uint32_t PowerOfThree(size_t k) {
  uint32_t p = 1;
  while (k-- > 0) p *= 3;
  return p;
}

// The fields of the known matches among 1-14.
uint32_t KnownMask(const PartialColumn& partial) {
  uint32_t mask = 0x0FFFFFFF;
  for (int m : partial.unknown)
    if (m < kMatch15) mask &= ~(3u << (2 * m));
  return mask;
}

bool Match15Known(const PartialColumn& partial) {
  return partial.unknown.empty() || partial.unknown.back() != kMatch15;
}

ClassRule RuleOf(const PartialColumn& partial) {
  return {partial.known, KnownMask(partial), Match15Known(partial), partial.unknown,
          PowerOfThree(partial.unknown.size())};
}

}  // namespace

std::optional<PartialColumn> ParsePartialColumn(std::string_view text) {
  if (text.size() != screen::kMatches) return std::nullopt;
  PartialColumn partial;
  for (int m = 0; m < screen::kMatches; ++m) {
    if (text[m] == '?') {
      partial.unknown.push_back(m);
      continue;
    }
    const screen::SignCode code = screen::SignCodeOfCharacter(static_cast<uint8_t>(text[m]));
    if (code == screen::kSignInvalid) return std::nullopt;
    partial.known = screen::WithSign(partial.known, m, code);
  }
  if (partial.unknown.size() > kMostUnknownMatches) return std::nullopt;
  return partial;
}

std::vector<screen::PackedColumn> Completions(const PartialColumn& partial) {
  const uint32_t total = PowerOfThree(partial.unknown.size());
  std::vector<screen::PackedColumn> completions;
  for (uint32_t index = 0; index < total; ++index) {
    screen::PackedColumn column = partial.known;
    uint32_t rest = index;
    for (size_t u = partial.unknown.size(); u-- > 0; rest /= 3)
      column =
          screen::WithSign(column, partial.unknown[u], static_cast<screen::SignCode>(rest % 3));
    completions.push_back(column);
  }
  return completions;
}

PossibleCount StartPossibleCount(const PartialColumn& partial,
                                 const scrutiny::MismatchTable& table) {
  PossibleCount count{partial, table, Completions(partial), {}, {}};
  if (table.standard)
    count.classes.assign(RuleOf(partial).Dump() + 1, 0);  // the last counts what can win nothing
  else
    count.by_table.assign(count.completions.size(), PossiblePrizes{});
  return count;
}

void AddPossibleColumns(PossibleCount& count, scrutiny::Bytes columns) {
  if (!count.table.standard) {
    for (size_t j = 0; j < count.completions.size(); ++j) {
      scrutiny::HitTally tally;
      scrutiny::ScoreWithTable(count.table, count.completions[j], columns, tally);
      for (int c = 0; c < kPossibleCategories; ++c) count.by_table[j][c] += tally.prizes[15 - c];
    }
    return;
  }
  const ClassRule rule = RuleOf(count.partial);
  std::vector<uint32_t> classes(kClassBlock);
  for (size_t from = 0; from < columns.size(); from += kClassBlock * scrutiny::kColumnBytes) {
    const scrutiny::Bytes block = columns.subspan(
        from, std::min(columns.size() - from, kClassBlock * scrutiny::kColumnBytes));
    const size_t written = ClassesOf(scrutiny::ActivePath(), rule, block, classes.data());
    for (size_t i = 0; i < written; ++i) ++count.classes[classes[i]];
  }
}

void MergePossibleCount(PossibleCount& into, const PossibleCount& from) {
  for (size_t i = 0; i < into.classes.size(); ++i) into.classes[i] += from.classes[i];
  for (size_t j = 0; j < into.by_table.size(); ++j)
    for (int c = 0; c < kPossibleCategories; ++c) into.by_table[j][c] += from.by_table[j][c];
}

namespace {

// For every pair of sign numbers (a column's, a completion's): the unknown matches among 1-14 in
// which they differ, and whether they agree in match 15 where it is unknown.
struct SignsAgainstSigns {
  std::vector<uint8_t> differing;
  std::vector<uint8_t> fifteenth_same;
};

SignsAgainstSigns CompareEverySigns(const PartialColumn& partial, uint32_t signs) {
  const size_t k = partial.unknown.size();
  std::vector<uint8_t> digits(signs * k);  // digit u of s: its sign in unknown match u
  for (uint32_t s = 0; s < signs; ++s)
    for (uint32_t u = static_cast<uint32_t>(k), rest = s; u-- > 0; rest /= 3)
      digits[s * k + u] = rest % 3;
  SignsAgainstSigns pairs{std::vector<uint8_t>(signs * signs),
                          std::vector<uint8_t>(signs * signs, 1)};
  for (uint32_t a = 0; a < signs; ++a) {
    for (uint32_t b = 0; b < signs; ++b) {
      for (size_t u = 0; u < k; ++u) {
        const bool differs = digits[a * k + u] != digits[b * k + u];
        if (partial.unknown[u] == kMatch15)
          pairs.fifteenth_same[a * signs + b] = !differs;
        else
          pairs.differing[a * signs + b] += differs;
      }
    }
  }
  return pairs;
}

}  // namespace

std::vector<PossiblePrizes> PossiblePrizesOf(const PossibleCount& count) {
  if (!count.table.standard) return count.by_table;
  const uint32_t signs = static_cast<uint32_t>(count.completions.size());
  const bool match15_known = Match15Known(count.partial);
  const SignsAgainstSigns pairs = CompareEverySigns(count.partial, signs);
  // The columns of each error count and signs number, whatever their fifteenth match.
  std::vector<uint64_t> either(kErrorClasses * signs);
  for (uint32_t errors = 0; errors < kErrorClasses; ++errors)
    for (uint32_t s = 0; s < signs; ++s)
      either[errors * signs + s] =
          count.classes[(errors * 2) * signs + s] + count.classes[(errors * 2 + 1) * signs + s];
  std::vector<PossiblePrizes> prizes(signs, PossiblePrizes{});
  // The columns of signs s against completion j: their errors in the known matches plus the
  // unknown ones they differ in; 15 hits where none and the fifteenth match agrees too.
  for (uint32_t s = 0; s < signs; ++s) {
    const uint64_t right15 = count.classes[signs + s];  // no errors, fifteenth known and right
    for (uint32_t j = 0; j < signs; ++j) {
      const uint32_t differing = pairs.differing[s * signs + j];
      if (differing > kMostPossibleErrors) continue;
      for (uint32_t total = differing; total <= kMostPossibleErrors; ++total)
        prizes[j][total + 1] +=
            static_cast<uint32_t>(either[(total - differing) * signs + s]);  // 14 - total hits
      if (differing == 0)
        prizes[j][0] += static_cast<uint32_t>(match15_known                              ? right15
                                              : pairs.fifteenth_same[s * signs + j] != 0 ? either[s]
                                                                                         : 0);
    }
  }
  return prizes;
}

}  // namespace comb1x2
