/*
 * Builds a cover as a product of smaller ones. BestPlan tries the combinations of pieces that fit
 * the radius and the matches; CoverFromCodes then hands each chosen piece its own varying matches
 * and multiplies out the words. Words hold digits until the last step, where the space's sign
 * lists turn them into sign codes. There is no cover when the targets do not fill their product,
 * no piece fits, or a built point is not a candidate.
 */
#include "comb1x2/generator/product_codes.h"

#include "comb1x2/generator/algebraic_codes.h"

namespace comb1x2 {
namespace {

struct Piece {
  const LinearCode* code = nullptr;  // none: a lone word on one match
  int base = 3;
  int length = 1;
  int radius = 1;
  uint64_t words = 1;
};

std::vector<Piece> Pieces() {
  std::vector<Piece> pieces = {{nullptr, 3, 1, 1, 1}, {nullptr, 2, 1, 1, 1}};
  for (const LinearCode& code : AlgebraicCodes())
    pieces.push_back({&code, code.base, code.length, code.radius, code.words.size()});
  return pieces;
}

struct Plan {
  uint64_t size = UINT64_MAX;
  std::vector<size_t> pieces;
};

uint64_t Power(uint64_t base, int exponent) {
  uint64_t value = 1;
  while (exponent-- > 0) value *= base;
  return value;
}

// The smallest plan with pieces from `first` on, for `triples` and `doubles` matches left and
// `radius` left to spend.
Plan BestPlan(const std::vector<Piece>& pieces, size_t first, int triples, int doubles,
              int radius) {
  // With no piece, every sign of every match left is kept: 2 triples and 1 double need 9 * 2 = 18
  // words. A lone word on one triple cuts that to 1 * 3 * 2 = 6.
  Plan best{Power(3, triples) * Power(2, doubles), {}};
  for (size_t p = first; p < pieces.size(); ++p) {
    const Piece& piece = pieces[p];
    int& left = piece.base == 3 ? triples : doubles;
    if (piece.radius > radius || piece.length > left) continue;
    left -= piece.length;
    // Going on from p rather than p + 1 lets a piece repeat, while never turning back to an
    // earlier one tries each set of pieces in a single order.
    Plan rest = BestPlan(pieces, p, triples, doubles, radius - piece.radius);
    left += piece.length;
    const uint64_t size = rest.size * piece.words;
    if (size < best.size) {
      rest.pieces.insert(rest.pieces.begin(), p);
      best = {size, std::move(rest.pieces)};
    }
  }
  return best;
}

// Per match, the digit choices of a cover: rows of digits for groups of matches.
struct Block {
  std::vector<int> matches;
  std::vector<std::vector<uint8_t>> words;
};

}  // namespace

std::optional<ProductCover> CoverFromCodes(const CoveringProblem& problem) {
  const PointSpace space = SpaceOf(problem.targets);
  // The space is the smallest product that holds the targets, so distinct targets fill it exactly
  // when the sizes agree.
  if (problem.targets.empty() || problem.targets.size() != space.size) return std::nullopt;
  std::vector<int> triples, doubles;
  for (const int match : space.varying)
    (space.sign_count[match] == 3 ? triples : doubles).push_back(match);
  const std::vector<Piece> pieces = Pieces();
  const Plan plan = BestPlan(pieces, 0, static_cast<int>(triples.size()),
                             static_cast<int>(doubles.size()), problem.radius);
  if (plan.pieces.empty()) return std::nullopt;

  ProductCover cover;
  std::vector<Block> blocks;
  size_t next_triple = 0, next_double = 0;
  for (const size_t p : plan.pieces) {
    const Piece& piece = pieces[p];
    std::vector<int>& matches = piece.base == 3 ? triples : doubles;
    size_t& next = piece.base == 3 ? next_triple : next_double;
    Block block;
    block.matches.assign(matches.begin() + static_cast<long>(next),
                         matches.begin() + static_cast<long>(next) + piece.length);
    next += static_cast<size_t>(piece.length);
    if (piece.code != nullptr) {
      block.words = piece.code->words;
      cover.name += (cover.name.empty() ? "" : " × ") + std::string(piece.code->name) + " de " +
                    std::to_string(piece.length);
    } else {
      block.words = {{0}};
    }
    blocks.push_back(std::move(block));
  }
  if (cover.name.empty()) cover.name = "columna única";
  // The matches no code takes keep every sign.
  for (size_t i = next_triple; i < triples.size(); ++i)
    blocks.push_back({{triples[i]}, {{0}, {1}, {2}}});
  for (size_t i = next_double; i < doubles.size(); ++i)
    blocks.push_back({{doubles[i]}, {{0}, {1}}});

  // Matches with one sign keep it from the first target. The varying ones are cleared because
  // signs are ORed in below, and leftover bits would mix with them.
  Point base = problem.targets.front();
  for (const int match : space.varying) base &= ~(Point{3} << (2 * match));
  cover.points = {base};
  for (const Block& block : blocks) {
    std::vector<Point> grown;
    grown.reserve(cover.points.size() * block.words.size());
    for (const Point point : cover.points)
      for (const std::vector<uint8_t>& word : block.words) {
        Point placed = point;
        for (size_t i = 0; i < block.matches.size(); ++i) {
          // A digit is a place among the signs that occur, not a sign code: where a match has
          // codes 0 and 2, digit 1 places code 2.
          const int match = block.matches[i];
          placed |= Point{space.signs[match][word[i]]} << (2 * match);
        }
        grown.push_back(placed);
      }
    cover.points = std::move(grown);
  }
  // The lookup needs the index in the problem's own space, not in the one made here from the
  // targets. A single point that is no candidate rejects the whole cover; no second plan is tried.
  for (const Point point : cover.points)
    if (problem.candidate_at[IndexOf(problem.space, point)] == kNone) return std::nullopt;
  return cover;
}

}  // namespace comb1x2
