#include "comb1x2/generator/guarantee_search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>

#include "comb1x2/generator/development_search.h"

namespace comb1x2 {
namespace {

using screen::kMatches;
using screen::PackedColumn;

constexpr int kFourteen = kMatches - 1;
constexpr uint8_t kFar = kFourteen + 1;  // no column yet; 1 + kFar still fits a byte

// Seven matches' sign codes (14 bits) as a number in base 3; -1 with an invalid code.
struct HalfTable {
  std::array<int32_t, 1 << 14> value{};
  HalfTable() {
    for (uint32_t bits = 0; bits < value.size(); ++bits) {
      int32_t n = 0;
      for (int m = 0; m < 7 && n >= 0; ++m) {
        const uint32_t code = (bits >> (2 * m)) & 3u;
        n = code == screen::kSignInvalid ? -1 : n + static_cast<int32_t>(code) * kPowers[6 - m];
      }
      value[bits] = n;
    }
  }
  static constexpr std::array<int32_t, 7> kPowers = {1, 3, 9, 27, 81, 243, 729};
};
const HalfTable kHalf;

// Runs `work(first, end)` over [0, count) cut into one range a thread.
template <class Work>
void InRanges(uint64_t count, unsigned threads, const Work& work) {
  threads = static_cast<unsigned>(std::clamp<uint64_t>(threads, 1, std::max<uint64_t>(count, 1)));
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  const uint64_t each = (count + threads - 1) / threads;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back([&, t] { work(std::min(count, t * each), std::min(count, (t + 1) * each)); });
  work(0, std::min(count, each));
  for (std::thread& thread : pool) thread.join();
}

// The nearest along one match: a result is as near as itself, or one more than either of its
// neighbours in that match.
inline void Relax(uint8_t* d, uint64_t stride) {
  const uint8_t a = d[0], b = d[stride], c = d[2 * stride];
  d[0] = std::min<uint8_t>(a, 1 + std::min(b, c));
  d[stride] = std::min<uint8_t>(b, 1 + std::min(a, c));
  d[2 * stride] = std::min<uint8_t>(c, 1 + std::min(a, b));
}

struct CategoryCounts {
  std::array<uint64_t, 16> by_category{};
};

// Adds the categories of every result with these 14 signs and an allowed match-15 sign.
inline void CountResults(const Coverage& coverage, uint32_t index, uint8_t allowed15,
                         CategoryCounts& counts) {
  const uint8_t d = coverage.distance[index];
  const int all = std::popcount(static_cast<unsigned>(allowed15));
  if (d == 0) {
    const int right = std::popcount(static_cast<unsigned>(allowed15 & coverage.seeds[index]));
    counts.by_category[15] += static_cast<uint64_t>(right);
    counts.by_category[14] += static_cast<uint64_t>(all - right);
  } else {
    counts.by_category[kFourteen - d] += static_cast<uint64_t>(all);
  }
}

// The 14-sign results of the forecast under a prefix of its first matches, in its order.
template <class Visit>
void ForEachFourteen(const Forecast& forecast, int match, uint32_t index, const Visit& visit) {
  if (match == kFourteen) return visit(index);
  for (uint32_t code = 0; code < 3; ++code)
    if (forecast.allowed[match] & (1u << code))
      ForEachFourteen(forecast, match + 1, index * 3 + code, visit);
}

PackedColumn ColumnOfFourteen(uint32_t index, uint8_t sign15) {
  PackedColumn column = static_cast<PackedColumn>(sign15) << (2 * kFourteen);
  for (int m = kFourteen - 1; m >= 0; --m, index /= 3)
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(index % 3));
  return column;
}

}  // namespace

int32_t FourteenIndex(PackedColumn column) {
  const int32_t high = kHalf.value[column & 0x3FFFu];
  const int32_t low = kHalf.value[(column >> 14) & 0x3FFFu];
  return high < 0 || low < 0 ? -1 : high * 2187 + low;
}

void AddColumnBytes(Coverage& coverage, std::span<const uint8_t> bytes, uint64_t& added) {
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const PackedColumn column = screen::ColumnFromBytes(bytes.data() + i);
    if (screen::IsExcluded(column)) continue;
    const int32_t index = FourteenIndex(column);
    const screen::SignCode last = screen::SignOfMatch(column, kFourteen);
    if (index < 0 || last == screen::kSignInvalid) continue;
    const uint8_t bit = AllowedBit(last);
    std::atomic_ref<uint8_t> seed(coverage.seeds[static_cast<size_t>(index)]);
    if ((seed.load(std::memory_order_relaxed) & bit) == 0)
      seed.fetch_or(bit, std::memory_order_relaxed);
    ++added;
  }
}

void AddColumns(Coverage& coverage, std::span<const PackedColumn> columns) {
  uint64_t added = 0;
  AddColumnBytes(coverage,
                 std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(columns.data()),
                                          columns.size_bytes()),
                 added);
  coverage.columns += added;
}

void MeasureDistances(Coverage& coverage, unsigned threads) {
  std::vector<uint8_t>& distance = coverage.distance;
  distance.assign(kFourteenResults, kFar);
  InRanges(kFourteenResults, threads, [&](uint64_t first, uint64_t end) {
    for (uint64_t i = first; i < end; ++i)
      if (coverage.seeds[i] != 0) distance[i] = 0;
  });
  // Match by match; within a match, the triples of results that differ only there are
  // independent, so the threads share them out.
  for (uint64_t stride = 1; stride < kFourteenResults; stride *= 3) {
    const uint64_t blocks = kFourteenResults / (3 * stride);
    if (blocks >= 64) {
      InRanges(blocks, threads, [&](uint64_t first, uint64_t end) {
        for (uint64_t block = first; block < end; ++block)
          for (uint64_t j = 0; j < stride; ++j) Relax(&distance[block * 3 * stride + j], stride);
      });
    } else {
      InRanges(stride, threads, [&](uint64_t first, uint64_t end) {
        for (uint64_t block = 0; block < blocks; ++block)
          for (uint64_t j = first; j < end; ++j) Relax(&distance[block * 3 * stride + j], stride);
      });
    }
  }
}

int CategoryOf(const Coverage& coverage, PackedColumn result) {
  const int32_t index = FourteenIndex(result);
  const uint8_t d = coverage.distance[static_cast<size_t>(index)];
  if (d != 0) return kFourteen - d;
  const uint8_t last = AllowedBit(screen::SignOfMatch(result, kFourteen));
  return (coverage.seeds[static_cast<size_t>(index)] & last) != 0 ? 15 : 14;
}

GuaranteeCount CountGuarantee(const Coverage& coverage, const Forecast& forecast,
                              const Conditions& conditions, size_t worst_wanted, unsigned threads) {
  GuaranteeCount count;
  if (conditions.Empty()) {
    // Every result of the forecast: its 14-sign results, each with its allowed match-15 signs.
    // The threads take the results under the first two matches' signs.
    constexpr int kSplit = 2;
    std::vector<uint32_t> prefixes;
    for (uint32_t a = 0; a < 3; ++a)
      for (uint32_t b = 0; b < 3; ++b)
        if ((forecast.allowed[0] >> a & 1u) && (forecast.allowed[1] >> b & 1u))
          prefixes.push_back(a * 3 + b);
    std::vector<CategoryCounts> parts(prefixes.size());
    std::atomic<size_t> next{0};
    InRanges(std::min<uint64_t>(threads, prefixes.size()), threads, [&](uint64_t, uint64_t) {
      for (size_t task; (task = next.fetch_add(1)) < prefixes.size();)
        ForEachFourteen(forecast, kSplit, prefixes[task], [&](uint32_t index) {
          CountResults(coverage, index, forecast.allowed[kFourteen], parts[task]);
        });
    });
    for (const CategoryCounts& part : parts)
      for (int c = 0; c < 16; ++c) count.by_category[c] += part.by_category[c];
  } else {
    for (const PackedColumn result : KeptColumns(forecast, conditions, threads))
      ++count.by_category[CategoryOf(coverage, result)];
  }
  for (int c = 0; c < 16; ++c) count.results += count.by_category[c];
  for (int c = 0; c < 16 && count.worst < 0; ++c)
    if (count.by_category[c] != 0) count.worst = c;
  if (worst_wanted == 0 || count.worst < 0) return count;
  // The first results where the worst case happens, in the forecast's order.
  const auto take = [&](PackedColumn result) {
    if (count.worst_results.size() < worst_wanted && CategoryOf(coverage, result) == count.worst)
      count.worst_results.push_back(result);
    return count.worst_results.size() < worst_wanted;
  };
  if (conditions.Empty()) {
    bool more = true;
    ForEachFourteen(forecast, 0, 0, [&](uint32_t index) {
      for (uint8_t sign = 0; sign < 3 && more; ++sign)
        if (forecast.allowed[kFourteen] >> sign & 1u) more = take(ColumnOfFourteen(index, sign));
    });
  } else {
    for (const PackedColumn result : KeptColumns(forecast, conditions, threads))
      if (!take(result)) break;
  }
  return count;
}

}  // namespace comb1x2
