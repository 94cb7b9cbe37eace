/*
 * Holds one mismatch table and one tally for the whole program, and scores each file the reader
 * delivers into that tally. A table must be accepted before a count can succeed.
 */
#include "scrutiny/count_hits.h"

#include "dos/result_status.h"
#include "scrutiny/combination_reader.h"

namespace scrutiny {
namespace {

MismatchTable table;  // entries == nullptr: none accepted
HitTally tally;

}  // namespace

TableCheck SetMismatchTable(pc::FarPtr block, uint32_t size) {
  const std::span<const uint8_t> bytes = pc::RamSpan(block, std::min(size, kMismatchTableBytes));
  const TableCheck check = CheckMismatchTable(bytes);
  // A refused table also drops the one accepted before, so no count runs on an older table.
  table = check.fault == TableFault::kNone ? AcceptMismatchTable(bytes) : MismatchTable{};
  return check;
}

bool CountHits(dos::FileRecord& base_path, const std::array<uint8_t, screen::kMatches>& winning) {
  tally = HitTally{};
  if (table.entries == nullptr) return dos::ReturnFailure();
  const screen::PackedColumn packed = screen::PackWinningColumn(winning);
  ColumnFileCursor cursor;
  if (!OpenCombination(base_path, cursor)) return dos::ReturnFailure();
  ColumnFileView view;
  while (NextColumnFile(cursor, view)) ScoreColumns(table, packed, view.counted, tally);
  // The loop ends alike at the last file and on a failure; only ResultStatus tells them apart, so
  // nothing that writes it may come in between.
  if (dos::ResultStatus != dos::kStatusNoMoreFiles) return dos::ReturnFailure();
  return dos::ReturnSuccess();
}

const HitTally& PrizeCounters() { return tally; }

void ResetCount() {
  table = MismatchTable{};
  tally = HitTally{};
}

}  // namespace scrutiny
