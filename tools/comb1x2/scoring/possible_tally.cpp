#include "comb1x2/scoring/possible_tally.h"

#include <atomic>
#include <memory>

namespace comb1x2 {
namespace {

constexpr size_t kClassBlock = 4096;  // columns classed at once before they are counted
constexpr size_t kBlockBytes = kClassBlock * scrutiny::kColumnBytes;
// Own counters for every thread up to this many bytes in all.
constexpr size_t kMostOwnBytes = size_t{32} << 20;

// Adds `delta` (1, or 2^32 - 1 to take a count back) to the counter of each class.
void CountClasses(PossibleTally& tally, unsigned worker, const uint32_t* classes, size_t written,
                  uint32_t delta) {
  if (!tally.own.empty()) {
    uint32_t* counters = tally.own[worker].data();
    for (size_t i = 0; i < written; ++i) counters[classes[i]] += delta;
    return;
  }
  uint32_t* counters = tally.shared.data();
  for (size_t i = 0; i < written; ++i)
    std::atomic_ref<uint32_t>(counters[classes[i]]).fetch_add(delta, std::memory_order_relaxed);
}

// The columns of `columns` counted (delta 1) or taken back (delta 2^32 - 1), a block at a time.
void CountColumns(PossibleTally& tally, unsigned worker, scrutiny::Bytes columns, uint32_t delta) {
  const auto classes = std::make_unique_for_overwrite<uint32_t[]>(kClassBlock);
  for (size_t from = 0; from < columns.size(); from += kBlockBytes) {
    const scrutiny::Bytes block =
        columns.subspan(from, std::min(columns.size() - from, kBlockBytes));
    const size_t written = ClassesOf(scrutiny::ActivePath(), tally.rule, block, classes.get());
    CountClasses(tally, worker, classes.get(), written, delta);
  }
}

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
  CountColumns(tally, worker, columns, 1);
}

scrutiny::ColumnScan ScanAndTallyColumns(PossibleTally& tally, unsigned worker,
                                         scrutiny::Bytes columns) {
  const auto classes = std::make_unique_for_overwrite<uint32_t[]>(kClassBlock);
  scrutiny::ColumnScan scan;
  for (size_t from = 0; from < columns.size(); from += kBlockBytes) {
    const scrutiny::Bytes block =
        columns.subspan(from, std::min(columns.size() - from, kBlockBytes));
    scrutiny::ColumnScan of_block;
    const size_t written =
        ScanAndClassesOf(scrutiny::ActivePath(), tally.rule, block, classes.get(), of_block);
    scan.column_sum += of_block.column_sum;
    scan.all_ones += of_block.all_ones;
    scan.excluded += of_block.excluded;
    if (of_block.first_invalid) {
      // The test refuses the file: what was counted of it is taken back.
      scan.first_invalid =
          static_cast<uint32_t>(from / scrutiny::kColumnBytes) + *of_block.first_invalid;
      CountColumns(tally, worker, columns.first(from), ~uint32_t{0});
      return scan;
    }
    CountClasses(tally, worker, classes.get(), written, 1);
  }
  return scan;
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
