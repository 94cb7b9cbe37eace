#include "comb1x2/scoring/possible_tally.h"

#include <atomic>

namespace comb1x2 {
namespace {

constexpr size_t kClassBlock = 4096;  // columns classed at once before they are counted
// Own counters for every thread up to this many bytes in all.
constexpr size_t kMostOwnBytes = size_t{32} << 20;

}  // namespace

PossibleTally StartTally(const ClassRule& rule, unsigned threads) {
  PossibleTally tally{rule, {}, {}};
  const size_t counters = size_t{rule.Dump()} + 1;  // the last for a class written as Dump()
  if (counters * sizeof(uint32_t) * threads <= kMostOwnBytes)
    tally.own.assign(threads, std::vector<uint32_t>(counters));
  else
    tally.shared.assign(counters, 0);
  return tally;
}

void TallyColumns(PossibleTally& tally, unsigned worker, scrutiny::Bytes columns) {
  std::vector<uint32_t> classes(kClassBlock);
  const size_t block_bytes = kClassBlock * scrutiny::kColumnBytes;
  for (size_t from = 0; from < columns.size(); from += block_bytes) {
    const scrutiny::Bytes block =
        columns.subspan(from, std::min(columns.size() - from, block_bytes));
    const size_t written = ClassesOf(scrutiny::ActivePath(), tally.rule, block, classes.data());
    if (!tally.own.empty()) {
      uint32_t* counters = tally.own[worker].data();
      for (size_t i = 0; i < written; ++i) ++counters[classes[i]];
      continue;
    }
    uint32_t* counters = tally.shared.data();
    for (size_t i = 0; i < written; ++i)
      std::atomic_ref<uint32_t>(counters[classes[i]]).fetch_add(1, std::memory_order_relaxed);
  }
}

std::vector<uint32_t> FinishTally(PossibleTally& tally) {
  std::vector<uint32_t> counts = std::move(tally.own.empty() ? tally.shared : tally.own[0]);
  for (size_t t = 1; t < tally.own.size(); ++t)
    for (size_t i = 0; i < counts.size(); ++i) counts[i] += tally.own[t][i];
  counts.pop_back();  // what can win nothing
  tally.own.clear();
  tally.shared.clear();
  return counts;
}

}  // namespace comb1x2
