#include "comb1x2/generator/guarantee_search.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <bit>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Built at its first use, so that no other command pays for it at start-up.
const HalfTable& Halves() {
  static const HalfTable table;
  return table;
}

// Runs `work(first, end)` over [0, count) cut into one range a thread.
template <class Work>
void InRanges(uint64_t count, unsigned threads, const Work& work) {
  threads = static_cast<unsigned>(std::clamp<uint64_t>(threads, 1, std::max<uint64_t>(count, 1)));
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  const uint64_t each = (count + threads - 1) / threads;
  const auto range = [&, each](unsigned t) {
    work(std::min(count, t * each), std::min(count, (t + 1) * each));
  };
  try {
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(range, t);
  } catch (const std::system_error&) {
    // The ranges of threads that could not start are done here.
  }
  for (unsigned t = static_cast<unsigned>(pool.size()) + 1; t < threads; ++t) range(t);
  range(0);
  for (std::thread& thread : pool) thread.join();
}

// The nearest along one match: a result is as near as itself, or one more than either of its
// neighbours in that match. Rows a, b, c hold the results with signs 1, X, 2 there; written in
// bytes throughout so that the compiler takes many results a step.
inline uint8_t Nearer(uint8_t self, uint8_t one, uint8_t other) {
  const uint8_t neighbour = static_cast<uint8_t>((one < other ? one : other) + 1);
  return self < neighbour ? self : neighbour;
}
void RelaxRows(uint8_t* __restrict a, uint8_t* __restrict b, uint8_t* __restrict c, uint64_t n) {
  uint64_t j = 0;
#if defined(__SSE2__)
  // Sixteen results a step, in the instructions every x86-64 processor has.
  const __m128i one = _mm_set1_epi8(1);
  for (; j + 16 <= n; j += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + j));
    const auto nearer = [&](__m128i self, __m128i p, __m128i q) {
      return _mm_min_epu8(self, _mm_add_epi8(_mm_min_epu8(p, q), one));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + j), nearer(x, y, z));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + j), nearer(y, x, z));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c + j), nearer(z, x, y));
  }
#endif
  for (; j < n; ++j) {
    const uint8_t x = a[j], y = b[j], z = c[j];
    a[j] = Nearer(x, y, z);
    b[j] = Nearer(y, x, z);
    c[j] = Nearer(z, x, y);
  }
}
void Relax(uint8_t* d, uint64_t stride, uint64_t first, uint64_t end) {
  RelaxRows(d + first, d + stride + first, d + 2 * stride + first, end - first);
}

// Results of matches 1-14 tallied by their distance and by which of the forecast's match-15
// signs a column at distance 0 has: the categories follow from the tally at the end.
struct Tally {
  std::array<uint64_t, (kFar + 1) * 8> by_distance_and_seeds{};
  void Add(const Coverage& coverage, uint64_t first, uint64_t end, uint8_t allowed15) {
    const uint8_t* distance = coverage.distance.data();
    const uint8_t* seeds = coverage.seeds.data();
    for (uint64_t i = first; i < end; ++i)
      ++by_distance_and_seeds[distance[i] * 8u + (seeds[i] & allowed15)];
  }
  void AddTo(std::array<uint64_t, 16>& by_category, uint8_t allowed15) const {
    const uint64_t all = static_cast<uint64_t>(std::popcount(static_cast<unsigned>(allowed15)));
    for (uint32_t d = 0; d <= kFourteen; ++d)
      for (uint32_t seeds = 0; seeds < 8; ++seeds) {
        const uint64_t n = by_distance_and_seeds[d * 8 + seeds];
        if (n == 0) continue;
        const uint64_t right = static_cast<uint64_t>(std::popcount(seeds));
        if (d == 0) {
          by_category[15] += n * right;
          by_category[14] += n * (all - right);
        } else {
          by_category[kFourteen - d] += n * all;
        }
      }
  }
};

// The 14-sign results of the forecast from `match` on under a prefix, in its order, as ranges
// of indices: the matches at the end where every sign is allowed make one range.
template <class Visit>
void ForEachFourteenRange(const Forecast& forecast, int match, uint32_t index, const Visit& visit) {
  int open_end = kFourteen;
  uint32_t block = 1;
  while (open_end > match && forecast.allowed[open_end - 1] == 7) {
    --open_end;
    block *= 3;
  }
  if (match == open_end) return visit(uint64_t{index} * block, uint64_t{index + 1} * block);
  for (uint32_t code = 0; code < 3; ++code)
    if (forecast.allowed[match] & (1u << code))
      ForEachFourteenRange(forecast, match + 1, index * 3 + code, visit);
}

PackedColumn ColumnOfFourteen(uint32_t index, uint8_t sign15) {
  PackedColumn column = static_cast<PackedColumn>(sign15) << (2 * kFourteen);
  for (int m = kFourteen - 1; m >= 0; --m, index /= 3)
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(index % 3));
  return column;
}

}  // namespace

int32_t FourteenIndex(PackedColumn column) {
  const HalfTable& halves = Halves();
  const int32_t high = halves.value[column & 0x3FFFu];
  const int32_t low = halves.value[(column >> 14) & 0x3FFFu];
  return high < 0 || low < 0 ? -1 : high * 2187 + low;
}

constexpr size_t kMarkWords = (3 * uint64_t{kFourteenResults} + 63) / 64;

void MarkColumnBytes(ColumnMarks& marks, std::span<const uint8_t> bytes) {
  if (marks.bits.empty()) marks.bits.assign(kMarkWords, 0);
  uint64_t* const bits = marks.bits.data();
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const PackedColumn column = screen::ColumnFromBytes(bytes.data() + i);
    const int32_t index = FourteenIndex(column);
    const uint32_t last = screen::SignOfMatch(column, kFourteen);
    if (screen::IsExcluded(column) || index < 0 || last == screen::kSignInvalid) continue;
    const uint64_t bit = 3 * static_cast<uint64_t>(index) + last;
    bits[bit / 64] |= uint64_t{1} << (bit % 64);
    ++marks.columns;
  }
}

void JoinMarks(Coverage& coverage, std::span<ColumnMarks> marks, unsigned threads) {
  std::vector<const uint64_t*> others;
  uint64_t* joined = nullptr;
  for (ColumnMarks& part : marks) {
    coverage.columns += part.columns;
    if (part.bits.empty()) continue;
    if (joined == nullptr)
      joined = part.bits.data();
    else
      others.push_back(part.bits.data());
  }
  if (joined == nullptr) return;
  if (!others.empty())
    InRanges(kMarkWords, threads, [&](uint64_t first, uint64_t end) {
      for (const uint64_t* other : others)
        for (uint64_t w = first; w < end; ++w) joined[w] |= other[w];
    });
  InRanges(kFourteenResults, threads, [&](uint64_t first, uint64_t end) {
    for (uint64_t i = first; i < end; ++i) {
      const uint64_t bit = 3 * i;
      uint64_t word = joined[bit / 64] >> (bit % 64);
      if (bit % 64 > 61) word |= joined[bit / 64 + 1] << (64 - bit % 64);
      coverage.seeds[i] |= static_cast<uint8_t>(word & 7u);
    }
  });
}

void AddColumns(Coverage& coverage, std::span<const PackedColumn> columns) {
  ColumnMarks marks;
  MarkColumnBytes(marks, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(columns.data()),
                                                  columns.size_bytes()));
  JoinMarks(coverage, std::span<ColumnMarks>(&marks, 1), 1);
}

void MeasureDistances(Coverage& coverage, unsigned threads) {
  std::vector<uint8_t>& distance = coverage.distance;
  distance.resize(kFourteenResults);
  threads = std::clamp(threads, 1u, 64u);
  // Match by match; within a match, the triples of results that differ only there are
  // independent: the threads take pieces of them as they finish, and wait for each other before
  // the next match. Step 0 sets the distances of the columns themselves.
  constexpr int kSteps = kFourteen + 1;
  const uint64_t pieces = 4 * uint64_t{threads};
  std::array<std::atomic<uint64_t>, kSteps> next{};
  std::barrier step(static_cast<std::ptrdiff_t>(threads));
  const auto work = [&] {
    uint64_t stride = 1;
    for (int s = 0; s < kSteps; ++s) {
      const uint64_t blocks = kFourteenResults / (3 * stride);
      // A piece is a run of blocks, or where the blocks are few, a run of each block's rows.
      const uint64_t count = s == 0 ? kFourteenResults : blocks >= 64 ? blocks : stride;
      const uint64_t each = (count + pieces - 1) / pieces;
      for (uint64_t piece; (piece = next[s].fetch_add(1)) < pieces;) {
        const uint64_t first = std::min(count, piece * each), end = std::min(count, first + each);
        if (s == 0) {
          for (uint64_t i = first; i < end; ++i) distance[i] = coverage.seeds[i] != 0 ? 0 : kFar;
        } else if (blocks >= 64) {
          for (uint64_t block = first; block < end; ++block)
            Relax(&distance[block * 3 * stride], stride, 0, stride);
        } else {
          for (uint64_t block = 0; block < blocks && first < end; ++block)
            Relax(&distance[block * 3 * stride], stride, first, end);
        }
      }
      if (s != 0) stride *= 3;
      step.arrive_and_wait();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  try {
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // A thread that cannot start leaves its pieces to the others.
    for (size_t t = pool.size() + 1; t < threads; ++t) step.arrive_and_drop();
  }
  work();
  for (std::thread& thread : pool) thread.join();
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
    const uint8_t allowed15 = forecast.allowed[kFourteen];
    std::vector<Tally> parts(prefixes.size());
    std::atomic<size_t> next{0};
    InRanges(std::min<uint64_t>(threads, prefixes.size()), threads, [&](uint64_t, uint64_t) {
      for (size_t task; (task = next.fetch_add(1)) < prefixes.size();)
        ForEachFourteenRange(forecast, kSplit, prefixes[task], [&](uint64_t first, uint64_t end) {
          parts[task].Add(coverage, first, end, allowed15);
        });
    });
    for (const Tally& part : parts) part.AddTo(count.by_category, allowed15);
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
    ForEachFourteenRange(forecast, 0, 0, [&](uint64_t first, uint64_t end) {
      for (uint64_t index = first; index < end && more; ++index)
        for (uint8_t sign = 0; sign < 3 && more; ++sign)
          if (forecast.allowed[kFourteen] >> sign & 1u)
            more = take(ColumnOfFourteen(static_cast<uint32_t>(index), sign));
    });
  } else {
    for (const PackedColumn result : KeptColumns(forecast, conditions, threads))
      if (!take(result)) break;
  }
  return count;
}

}  // namespace comb1x2
