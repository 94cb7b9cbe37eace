#include "comb1x2/generator/reduction.h"

#include <algorithm>

#include "comb1x2/generator/covering_problem.h"
#include "comb1x2/generator/product_codes.h"
#include "comb1x2/text/column_text.h"

namespace comb1x2 {
namespace {

// Each search holds about this many bytes a target and a candidate; the threads are cut so that
// all of them together stay under kSearchMemory.
constexpr uint64_t kBytesPerPoint = 32;
constexpr uint64_t kSearchMemory = uint64_t{1} << 30;
// No column of the set lies at this point (a valid column never has all bits set).
constexpr screen::PackedColumn kNoColumn = 0xFFFFFFFFu;

// Every point of the forecast's development over matches 1-14: its development with match 15
// held at 1, whose field is then 0.
std::vector<Point> DevelopmentPoints(Forecast forecast) {
  forecast.allowed[kScoredMatches] = AllowedBit(screen::kSign1);
  return Development(forecast);
}

screen::SignCode FirstAllowed(const Forecast& forecast, int match) {
  for (uint8_t code = 0; code < 3; ++code)
    if (Allows(forecast, match, static_cast<screen::SignCode>(code)))
      return static_cast<screen::SignCode>(code);
  return screen::kSign1;
}

// Shape of a pure forecast: the targets are every point of their space.
void NoteKnownSize(const std::vector<Point>& targets, int radius, Reduction& reduction) {
  const PointSpace space = SpaceOf(targets);
  if (targets.size() != space.size) return;
  int triples = 0, doubles = 0;
  for (const int match : space.varying) ++(space.sign_count[match] == 3 ? triples : doubles);
  reduction.known = KnownCoverSize(triples, doubles, radius);
}

bool ByText(screen::PackedColumn a, screen::PackedColumn b) {
  return screen::ColumnText(a) < screen::ColumnText(b);
}

}  // namespace

bool Reduce(const ReductionRequest& request, Reduction& reduction, std::string& refusal) {
  reduction = {};
  reduction.set_columns = request.set.size();
  if (request.set.empty()) {
    refusal = "no hay ninguna columna que reducir";
    return false;
  }
  std::vector<Point> targets;
  targets.reserve(request.set.size());
  for (const screen::PackedColumn column : request.set) {
    if (request.from && !InDevelopment(*request.from, column)) {
      refusal = "la columna " + ColumnLine(column) + " no está en el desarrollo de " +
                ForecastText(*request.from);
      return false;
    }
    targets.push_back(PointOf(column));
  }
  std::vector<Point> candidates = request.from ? DevelopmentPoints(*request.from) : targets;
  const CoveringProblem problem =
      MakeCoveringProblem(std::move(targets), std::move(candidates), request.radius);
  // The first column of the set at each point of matches 1-14 gives the point its match 15.
  std::vector<screen::PackedColumn> column_at(problem.space.size, kNoColumn);
  for (auto column = request.set.rbegin(); column != request.set.rend(); ++column)
    column_at[IndexOf(problem.space, PointOf(*column))] = *column & ~screen::kExclusionMark;
  reduction.distinct = problem.targets.size();
  reduction.bound = SphereCoveringBound(problem);
  NoteKnownSize(problem.targets, request.radius, reduction);

  std::vector<Point> kept;
  std::optional<ProductCover> algebraic = CoverFromCodes(problem);
  if (algebraic) {
    kept = std::move(algebraic->points);
    reduction.method = algebraic->name;
  }
  // A code that meets the bound or the best size known is not bettered by searching.
  const bool settled = algebraic && (kept.size() <= std::max<uint64_t>(reduction.bound, 1) ||
                                     (reduction.known && kept.size() <= reduction.known->columns));
  if (!settled) {
    ParallelSearch search = request.search;
    search.goal = std::max<size_t>(reduction.bound, 1);
    if (reduction.known) search.goal = std::max<size_t>(search.goal, reduction.known->columns);
    const uint64_t per_search =
        kBytesPerPoint * (problem.targets.size() + problem.candidates.size());
    search.threads =
        static_cast<unsigned>(std::clamp<uint64_t>(kSearchMemory / per_search, 1, search.threads));
    const ParallelResult found = SearchInParallel(problem, search);
    reduction.steps = found.steps;
    if (!algebraic || found.kept.size() < kept.size()) {
      kept.clear();
      for (const uint32_t id : found.kept) kept.push_back(problem.candidates[id]);
      reduction.method = "búsqueda tabú";
    }
  }
  // Never a reduction that breaks its guarantee.
  if (!Covers(problem, kept)) {
    refusal = "la reducción no cubre el conjunto (fallo interno)";
    return false;
  }
  const screen::SignCode last = request.from ? FirstAllowed(*request.from, 14) : screen::kSign1;
  for (const Point point : kept) {
    const screen::PackedColumn column = column_at[IndexOf(problem.space, point)];
    reduction.kept.push_back(column != kNoColumn ? column : screen::WithSign(point, 14, last));
  }
  std::sort(reduction.kept.begin(), reduction.kept.end(), ByText);
  return true;
}

}  // namespace comb1x2
