// The organiser's reduction of any small set of columns, at radius 0 to 3, from the set alone or
// with a forecast around it, a bounded number of search steps on one thread. Besides never
// crashing: a set is always reduced; every column of the set lies within the radius of a kept
// one (over matches 1-14); a kept column holds valid signs, is a column of the set (without a
// forecast) or of its development (with one); no more are kept than the set has distinct. The
// forecast is taken only where its development is small, so that each input runs in a moment
// under the sanitizers (the tests time large ones).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "comb1x2/generator/forecast.h"
#include "comb1x2/generator/reduction.h"
#include "fuzz_input.h"
#include "screen/packed_column.h"

// Input: the radius (u8), whether a forecast is taken (u8), the search's steps (u16) and seed
// (u8), then the columns, four bytes each (each field's code taken modulo 3, no mark).

namespace {

constexpr size_t kMostColumns = 256;
constexpr uint64_t kMostDevelopment = 20000;
constexpr int kFourteen = screen::kMatches - 1;

void Fail(const char* what) {
  std::fprintf(stderr, "reduce: %s\n", what);
  std::abort();
}

screen::PackedColumn ValidColumn(uint32_t bits) {
  screen::PackedColumn column = 0;
  for (int m = 0; m < screen::kMatches; ++m)
    column =
        screen::WithSign(column, m, static_cast<screen::SignCode>(((bits >> (2 * m)) & 3) % 3));
  return column;
}

int DistanceOverFourteen(screen::PackedColumn a, screen::PackedColumn b) {
  int distance = 0;
  for (int m = 0; m < kFourteen; ++m)
    distance += screen::SignOfMatch(a, m) != screen::SignOfMatch(b, m);
  return distance;
}

// The forecast allowing, at each match, the signs the set's columns hold there.
comb1x2::Forecast ForecastAround(const std::vector<screen::PackedColumn>& set) {
  comb1x2::Forecast forecast;
  for (screen::PackedColumn column : set)
    for (int m = 0; m < screen::kMatches; ++m)
      forecast.allowed[m] |= comb1x2::AllowedBit(screen::SignOfMatch(column, m));
  return forecast;
}

void CheckReduction(const comb1x2::ReductionRequest& request, const comb1x2::Reduction& reduction) {
  const std::set<screen::PackedColumn> members(request.set.begin(), request.set.end());
  for (screen::PackedColumn kept : reduction.kept) {
    if (!screen::HasOnlyValidSigns(kept) || screen::IsExcluded(kept))
      Fail("a kept column with an invalid sign or the mark");
    if (!request.from && members.count(kept) == 0) Fail("a kept column outside the set");
    if (request.from && !comb1x2::InDevelopment(*request.from, kept))
      Fail("a kept column outside the development");
  }
  if (reduction.kept.size() > reduction.distinct) Fail("more kept than the set has distinct");
  for (screen::PackedColumn column : request.set) {
    bool covered = false;
    for (screen::PackedColumn kept : reduction.kept)
      if (DistanceOverFourteen(column, kept) <= request.radius) {
        covered = true;
        break;
      }
    if (!covered) Fail("a column of the set beyond the radius of every kept one");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{{data, size}};
  comb1x2::ReductionRequest request;
  request.radius = fuzzing::TakeByte(in) % 4;
  const bool with_forecast = fuzzing::TakeByte(in) & 1;
  request.search.steps = fuzzing::TakeWord(in) % 4096 + 1;
  request.search.seed = fuzzing::TakeByte(in);
  request.search.time = std::chrono::milliseconds(500);
  while (request.set.size() < kMostColumns && in.rest.size() >= 4) {
    const std::span<const uint8_t> b = fuzzing::TakeBytes(in, 4);
    request.set.push_back(ValidColumn(static_cast<uint32_t>(b[0]) | b[1] << 8 | b[2] << 16 |
                                      static_cast<uint32_t>(b[3]) << 24));
  }
  if (with_forecast && !request.set.empty()) {
    const comb1x2::Forecast forecast = ForecastAround(request.set);
    if (comb1x2::DevelopmentSize(forecast) <= kMostDevelopment) request.from = forecast;
  }
  comb1x2::Reduction reduction;
  std::string refusal;
  if (!comb1x2::Reduce(request, reduction, refusal)) {
    if (!request.set.empty()) Fail("a set of sound columns refused");
    if (refusal.empty()) Fail("a refusal without its reason");
    return 0;
  }
  if (request.set.empty()) Fail("an empty set reduced");
  CheckReduction(request, reduction);
  return 0;
}
