/*
 * Walks a combination on the host's files: the PAR header is read and tested first, since it gives
 * the number of column files and the size each must have. Column files are then read one by one,
 * or handed to a parallel walk that scans and judges them. The test fills c.seen, and a later
 * WalkColumnFiles compares each file with it before visiting. Functions return false with WalkStop
 * filled in, so that callers can pass a stop straight up.
 */
#include "comb1x2/combination/host_walk.h"

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/text/fault_text.h"
#include "scrutiny/core/mismatch_table.h"

namespace comb1x2 {

using scrutiny::CombinationFault;

namespace {

bool Refuse(CombinationFault fault, const scrutiny::ParHeader& header, const FaultPlace& place,
            WalkStop& stop) {
  stop.fault = fault;
  stop.reason = FaultText(fault, header, place);
  return false;
}

// The fault kNone beside a false return marks a file problem, as opposed to a fault of the
// combination.
bool Unreadable(const std::string& reason, WalkStop& stop) {
  stop.fault = CombinationFault::kNone;
  stop.reason = reason;
  return false;
}

bool SameAsSeen(const HostCombination& c, const ColumnFile& file) {
  return file.k < c.seen.size() && scrutiny::SeenFileNow(static_cast<uint32_t>(file.bytes.size()),
                                                         file.columns, file.k) == c.seen[file.k];
}

}  // namespace

bool OpenHostCombination(const std::filesystem::path& folder, HostCombination& c, WalkStop& stop) {
  c.folder = folder;
  uint64_t size = 0;
  std::string reason;
  const std::filesystem::path par = FindFile(folder, kParFileName);
  // Only the prefix that fields and checksums can reach is loaded; size still receives the whole
  // file's length for the header test.
  if (!ReadFilePrefix(par, scrutiny::kParBytesReached, c.par, size, reason))
    return Unreadable(reason, stop);
  c.par_size = static_cast<uint32_t>(size);
  const scrutiny::HeaderVerdict verdict = scrutiny::TestParHeader(c.par, c.par_size);
  // Stored before the verdict is looked at, because the fault's text is built from the header too.
  c.header = verdict.header;
  if (verdict.fault != CombinationFault::kNone) return Refuse(verdict.fault, c.header, {}, stop);
  return true;
}

bool ReadColumnFile(const HostCombination& c, uint32_t k, std::vector<uint8_t>& buffer,
                    ColumnFile& read, WalkStop& stop) {
  OpenedFile file;
  std::string reason;
  if (!OpenInFolder(c.folder, ColumnFileName(k), file, reason)) return Unreadable(reason, stop);
  // The size is capped before narrowing: 0x10000000A bytes would otherwise wrap to 10 and could
  // pass as a small file. This test must also precede the read, since the buffer has a fixed size
  // and first(file.size) needs the file to fit in it.
  if (!scrutiny::ColumnFileSizeFits(
          static_cast<uint32_t>(std::min<uint64_t>(file.size, 0xFFFFFFFF)), k, c.header)) {
    Close(file);
    const bool last = k + 1 == c.header.file_count;
    return Refuse(last ? CombinationFault::kLastColumnFileSize : CombinationFault::kColumnFileSize,
                  c.header, {.file = k, .size = file.size}, stop);
  }
  const bool whole = ReadExactly(file, std::span(buffer).first(file.size), reason);
  Close(file);
  if (!whole) return Unreadable("no se puede leer " + ColumnFileName(k) + ": " + reason, stop);
  const uint32_t counted = scrutiny::ColumnsOfFile(k, c.header) * scrutiny::kColumnBytes;
  const std::span<const uint8_t> bytes = std::span<const uint8_t>(buffer).first(file.size);
  // Both spans point into the caller's buffer, so they hold only until the next file is read into
  // it.
  read = {k, bytes.first(counted), bytes};
  return true;
}

bool WalkColumnFiles(const HostCombination& c, const ColumnFileVisitor& visit, WalkStop& stop) {
  std::vector<uint8_t> buffer(scrutiny::kColumnBufferBytes);
  for (uint32_t k = 0; k < c.header.file_count; ++k) {
    ColumnFile file;
    if (!ReadColumnFile(c, k, buffer, file, stop)) return false;
    // A walk without an earlier test has an empty seen and skips the comparison.
    if (!c.seen.empty() && !SameAsSeen(c, file))
      return Unreadable(ColumnFileName(k) + " ha cambiado desde que se comprobó", stop);
    if (!visit(file, stop)) return false;
  }
  return true;
}

bool TestHostCombination(const std::filesystem::path& folder, unsigned threads,
                         const FileVisitors& visitors, HostCombination& c,
                         CombinationSummary& summary, WalkStop& stop) {
  if (!OpenHostCombination(folder, c, stop)) return false;
  c.seen.assign(c.header.file_count, {});   // each slot written by the one thread of its file
  // Each worker adds to its own slot, so the counts need no lock; task.worker must stay below
  // threads.
  std::vector<uint32_t> excluded(threads);  // by worker
  const FileVisitors test{
      [&](const FileTask& task, WalkStop& s) {
        const uint32_t k = task.file.k;
        // Only type 1 takes an expected checksum from the PAR file; other types pass 0.
        const uint32_t expected =
            c.header.type == 1 ? scrutiny::FileChecksumEntry(c.par, c.header, k) : 0;
        // A scan supplied by the caller replaces ScanColumns, but its result goes through the same
        // verdict.
        const scrutiny::FileVerdict verdict = scrutiny::VerdictOfScan(
            visitors.scan ? visitors.scan(task) : scrutiny::ScanColumns(task.file.columns), k,
            c.header.type, expected);
        excluded[task.worker] += verdict.excluded;
        if (verdict.fault != CombinationFault::kNone)
          return Refuse(verdict.fault, c.header, {.file = k, .column = verdict.column}, s);
        // Recorded only for a file that passed, reusing the sum the scan already made.
        c.seen[k] = scrutiny::SeenFileOf(static_cast<uint32_t>(task.file.bytes.size()),
                                         verdict.column_sum, k);
        return !visitors.visit || visitors.visit(task, s);
      },
      visitors.in_order, visitors.ordered_bytes};
  if (!WalkColumnFilesInParallel(c, threads, test, stop)) return false;
  // The header gives one count for the whole combination, so it can be tested only after the last
  // file: workers that counted 3 and 4 give a total of 7 to compare.
  uint32_t total = 0;
  for (uint32_t n : excluded) total += n;
  if (!scrutiny::ExcludedCountFits(total, c.header.excluded))
    return Refuse(CombinationFault::kExcludedCount, c.header, {.excluded = total}, stop);
  summary = {c.header.file_count,
             scrutiny::ColumnsOfCombination(c.header.file_count, c.header.last_file_bytes), total,
             c.header.type};
  return true;
}

bool TestHostCombination(const std::filesystem::path& folder, HostCombination& c,
                         CombinationSummary& summary, WalkStop& stop) {
  // The empty visitors make the test use ScanColumns and visit nothing.
  return TestHostCombination(folder, 1, {}, c, summary, stop);
}

}  // namespace comb1x2

namespace comb1x2 {

bool LoadHostMismatchTable(const std::filesystem::path& folder, std::vector<uint8_t>& table,
                           std::string& reason) {
  uint64_t size = 0;
  // At most kMismatchTableBytes are loaded, so anything after them in a longer file is not looked
  // at. For a shorter file, size is the true length that the message quotes.
  if (!ReadFilePrefix(FindFile(folder, kTableFileName), scrutiny::kMismatchTableBytes, table, size,
                      reason))
    return false;
  const scrutiny::TableCheck check = scrutiny::CheckMismatchTable(table);
  const std::string name = kTableFileName;
  switch (check.fault) {
    case scrutiny::TableFault::kNone: return true;
    case scrutiny::TableFault::kTooShort:
      reason = name + ": tiene " + Grouped(size) + " bytes (debe tener 65.536)";
      return false;
    case scrutiny::TableFault::kEntryDiffers:
      reason = name + ": valor " + std::to_string(table[check.offset]) + " en la posición " +
               Grouped(check.offset) + " (debe ser " +
               std::to_string(scrutiny::StandardMismatchTable()[check.offset]) + ")";
      return false;
  }
  return false;
}

bool LoadTableBeforeTheWalk(const std::filesystem::path& folder, unsigned threads,
                            std::vector<uint8_t>& table, std::string& reason) {
  // A good table returns at once, leaving the combination untested for the caller's own walk.
  if (LoadHostMismatchTable(folder, table, reason)) return true;
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // The result is false either way; the test only decides which reason is told. If it passes, the
  // table's reason stays.
  if (!TestHostCombination(folder, threads, {}, combination, summary, stop))
    reason = "combinación no válida: " + stop.reason;
  return false;
}

}  // namespace comb1x2
