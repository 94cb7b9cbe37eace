// A combination from outside (the diskette the participant receives): any PAR file and any column
// file go through the checks and the count without a crash or a read outside their bytes, and
// the AVX2 and portable paths agree on them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/combination_checks.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/fast_scoring.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"

namespace {

void ExpectSameScan(const scrutiny::ColumnScan& a, const scrutiny::ColumnScan& b) {
  if (a.first_invalid != b.first_invalid || a.all_ones != b.all_ones || a.excluded != b.excluded ||
      a.column_sum != b.column_sum)
    std::abort();
}

}  // namespace

// The first byte says how much of the rest is the PAR file; the remainder is a column file, and
// its first four bytes the winning column as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> all(data + 1, size - 1);
  const size_t par_size = std::min<size_t>(data[0], all.size());
  const std::span<const uint8_t> par = all.first(par_size);
  const std::span<const uint8_t> columns = all.subspan(par_size);

  const scrutiny::HeaderVerdict header =
      scrutiny::TestParHeader(par, static_cast<uint32_t>(par.size()));
  const uint32_t expected =
      header.fault == scrutiny::CombinationFault::kNone && header.header.type == 1
          ? scrutiny::FileChecksumEntry(par, header.header, 0)
          : 0;
  scrutiny::TestColumnFile(columns, 0, header.header.type, expected);

  const scrutiny::ColumnScan portable = scrutiny::ScanColumnsPortable(columns);
  for (scrutiny::KernelPath path : scrutiny::PathsOfThisMachine())
    ExpectSameScan(scrutiny::ScanColumnsOn(path, columns), portable);

  const screen::PackedColumn winning =
      columns.size() >= 4 ? screen::ColumnFromBytes(columns.data()) : 0;
  const scrutiny::MismatchTable table =
      scrutiny::AcceptMismatchTable(scrutiny::StandardMismatchTable());
  scrutiny::HitTally by_table, by_bits;
  scrutiny::ScoreWithTable(table, winning, columns, by_table);
  scrutiny::ScoreByBitsPortable(winning, columns, by_bits);
  if (by_bits.prizes != by_table.prizes || by_bits.columns_counted != by_table.columns_counted)
    std::abort();
  for (scrutiny::KernelPath path : scrutiny::PathsOfThisMachine()) {
    scrutiny::HitTally by_path;
    scrutiny::ScoreByBitsOn(path, winning, columns, by_path);
    if (by_path.prizes != by_table.prizes) std::abort();
    // The scan and the count in one pass: the same scan, and the count where the scan is sound.
    scrutiny::HitTally one_pass;
    ExpectSameScan(scrutiny::ScanAndScoreByBitsOn(path, winning, columns, one_pass), portable);
    const scrutiny::HitTally expected = portable.first_invalid ? scrutiny::HitTally{} : by_table;
    if (one_pass.prizes != expected.prizes || one_pass.columns_counted != expected.columns_counted)
      std::abort();
  }
  scrutiny::CheckMismatchTable(all);
  return 0;
}
