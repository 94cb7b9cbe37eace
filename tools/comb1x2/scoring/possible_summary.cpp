/*
 * Condenses the prizes of all results into figures per category: how many results reach it, the
 * most columns and the result that gives them, and the average. The results are cut into equal
 * runs of neighbours, summed by several threads into a slot per run, and the slots are merged once
 * all are done. With odds, each result weighs the product of its signs' probabilities, split into
 * a factor for the run and one for the place within it; without odds, whole totals are divided
 * once at the end.
 */
#include "comb1x2/scoring/possible_summary.h"

#include <algorithm>
#include <vector>

#include "comb1x2/scoring/possible_pieces.h"

namespace comb1x2 {
namespace {

// The results are summed in pieces of 3^kPieceDigits neighbours, each piece on its own, and the
// pieces added in their order: the same figures, to the last bit, on any number of threads.
constexpr int kPieceDigits = 8;

// The weighted averages in `categories` matter only with odds, the whole totals in `columns` only
// without.
struct PieceSums {
  std::array<CategorySummary, kPossibleCategories> categories;
  std::array<uint64_t, kPossibleCategories> columns{};  // over the piece's results
};

// The weight of each result of the last `digits` unknown matches, or of the first ones: the
// product of the odds of its signs.
std::vector<double> WeightsOf(const SignOdds& odds, const std::vector<int>& matches) {
  // No matches give the single weight 1, which the one piece needs when there are at most
  // kPieceDigits unknown matches.
  std::vector<double> weights{1.0};
  for (int m : matches) {
    std::vector<double> longer;
    longer.reserve(weights.size() * 3);
    // The new match varies fastest, as in the numbering of the results: with two matches, weight 5
    // is X of the first times 2 of the second.
    for (double w : weights)
      for (int sign = 0; sign < 3; ++sign) longer.push_back(w * odds[m][sign]);
    weights = std::move(longer);
  }
  return weights;
}

PieceSums SumPiece(const PossibleCount& count, uint64_t first, uint64_t end, const double* weights,
                   double piece_weight) {
  PieceSums sums;
  for (uint64_t r = first; r < end; ++r) {
    const PossiblePrizes prizes = PrizesOf(count, r);
    const double weight = weights != nullptr ? piece_weight * weights[r - first] : 0;
    for (int c = 0; c < kPossibleCategories; ++c) {
      CategorySummary& category = sums.categories[c];
      const uint32_t n = prizes[c];
      category.results_reached += n > 0;
      // Strictly more, so the earliest result wins a tie; the merge keeps this by taking the
      // pieces in order.
      if (n > category.most_columns) {
        category.most_columns = n;
        category.most_result = r;
      }
      sums.columns[c] += n;
      category.average_columns += weight * n;
    }
  }
  return sums;
}

}  // namespace

PossibleSummary SummarisePossible(const PossibleCount& count, const SignOdds* odds,
                                  unsigned threads) {
  const std::vector<int>& unknown = count.partial.unknown;
  // Ten unknown matches split into 2 and 8: 9 pieces of 6561 results, the first two matches
  // choosing the piece. With none unknown there is one piece of one result.
  const size_t near = std::min<size_t>(unknown.size(), kPieceDigits);
  const std::vector<int> first_matches(unknown.begin(), unknown.end() - near);
  const std::vector<int> last_matches(unknown.end() - near, unknown.end());
  std::vector<double> piece_weights, weights;
  if (odds != nullptr) {
    piece_weights = WeightsOf(*odds, first_matches);
    weights = WeightsOf(*odds, last_matches);
  }
  const uint64_t results = ResultCount(count.partial);
  uint64_t size = 1;
  for (size_t d = 0; d < near; ++d) size *= 3;
  const size_t pieces = static_cast<size_t>(results / size);
  std::vector<PieceSums> sums(pieces);
  ForEachPiece(pieces, threads, [&](size_t p) {
    sums[p] = SumPiece(count, p * size, (p + 1) * size, odds ? weights.data() : nullptr,
                       odds ? piece_weights[p] : 0);
  });
  PossibleSummary summary{results, {}};
  std::array<uint64_t, kPossibleCategories> columns{};
  for (const PieceSums& piece : sums) {
    for (int c = 0; c < kPossibleCategories; ++c) {
      CategorySummary& into = summary.categories[c];
      const CategorySummary& from = piece.categories[c];
      into.results_reached += from.results_reached;
      if (from.most_columns > into.most_columns) {
        into.most_columns = from.most_columns;
        into.most_result = from.most_result;
      }
      into.average_columns += from.average_columns;
      columns[c] += piece.columns[c];
    }
  }
  // Without odds SumPiece weighed everything 0, so the average is set here from the exact totals.
  if (odds == nullptr)
    for (int c = 0; c < kPossibleCategories; ++c)
      summary.categories[c].average_columns =
          static_cast<double>(columns[c]) / static_cast<double>(results);
  return summary;
}

}  // namespace comb1x2
