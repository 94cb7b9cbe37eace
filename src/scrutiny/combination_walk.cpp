#include "scrutiny/combination_walk.h"

#include <algorithm>

#include "dialogs/message_box.h"
#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "pc/memory.h"
#include "pc/text/text.h"
#include "scrutiny/core/combination_checks.h"
#include "scrutiny/core/fast_scoring.h"

namespace scrutiny {
namespace {

constexpr uint16_t kColumnBufferParagraphs = kColumnBufferBytes / 16;  // 4082
constexpr auto kWrongSize = " ERROR en el tamaño de algún fichero de columnas"_cp850;
constexpr auto kNotValid = "          Combinación de Columnas no válida "_cp850;

void Release(uint16_t& block) {
  if (block != 0) dos::FreeBlock(block);
  block = 0;
}

// The size of an open file; false (the file closed again) when it cannot be had.
bool SizeOf(dos::FileRecord& file, uint32_t& size) {
  if (dos::GetFileSize(file, size)) return true;
  dos::CloseFile(file);
  return false;
}

bool LoadPar(dos::FileRecord& base, ColumnFileCursor& cursor) {
  GiveParExtension(base);
  dos::ArmNotFoundPrompt();
  if (!dos::OpenFile(base)) return false;
  if (!SizeOf(base, cursor.par_size)) return false;
  // Beyond the furthest byte a field reaches nothing is read; the read goes in chunks.
  const uint32_t loaded = ParBytesToLoad(cursor.par_size);
  cursor.par_block = dos::AllocateParagraphs(static_cast<uint16_t>(loaded / 16 + 1));
  const bool read = cursor.par_block != 0 && dos::ReadFile(base, {cursor.par_block, 0}, loaded);
  const bool closed = dos::CloseFile(base);
  return read && closed;
}

// The walk's own routines answer with the outcome and leave ResultStatus alone: a dialog shown
// between two steps writes that word too. Only the routines the rest of the program calls tell
// it in ResultStatus.

// Fails the walk: closes the file if it is open and gives both blocks back.
ColumnFileOutcome FailWalk(ColumnFileCursor& cursor, dos::FileRecord* open_file) {
  if (open_file != nullptr) dos::CloseFile(*open_file);
  CloseCombination(cursor);
  return ColumnFileOutcome::kFailed;
}

std::optional<ParHeader> HeaderOf(const ColumnFileCursor& cursor) {
  return ReadParHeader(ParBytes(cursor));
}

}  // namespace

Bytes ParBytes(const ColumnFileCursor& cursor) {
  const uint32_t loaded = ParBytesToLoad(cursor.par_size);
  return pc::RamSpan({cursor.par_block, 0}, cursor.par_block == 0 ? 0 : loaded);
}

void GiveParExtension(dos::FileRecord& file) {
  constexpr auto kParExtension = "PAR"_cp850;
  std::span<uint8_t> name(file.name);
  const size_t at = dos::ExtensionPosition(name);
  if (at + 4 <= name.size()) dos::CopyString(name.subspan(at), kParExtension.data(), 4);
}

namespace {

// True with the cursor filled; false with nothing held.
bool StartWalk(dos::FileRecord& base, ColumnFileCursor& cursor) {
  cursor = ColumnFileCursor{&base};
  if (!LoadPar(base, cursor)) {
    FailWalk(cursor, nullptr);
    return false;
  }
  cursor.type = FormatTypeOfPar(ParBytes(cursor)).value_or(0);
  cursor.column_buffer = dos::AllocateParagraphs(kColumnBufferParagraphs);
  if (cursor.column_buffer == 0) {
    FailWalk(cursor, nullptr);
    return false;
  }
  return true;
}

ColumnFileOutcome ReadNextFile(ColumnFileCursor& cursor, ColumnFile& file) {
  const uint16_t k = cursor.next_file++;
  const std::optional<ParHeader> header = HeaderOf(cursor);
  if (!header) return FailWalk(cursor, nullptr);  // too short to say how many files there are
  if (k + 1u > header->file_count) {
    CloseCombination(cursor);
    return ColumnFileOutcome::kNoMoreFiles;
  }
  dos::FileRecord& base = *cursor.base;
  dos::NumberedExtension(k, base.name);
  dos::ArmNotFoundPrompt();
  if (!dos::OpenFile(base)) return FailWalk(cursor, nullptr);
  uint32_t size = 0;
  if (!SizeOf(base, size)) return FailWalk(cursor, nullptr);
  if (!ColumnFileSizeFits(size, k, *header)) {
    // Checked before anything is read.
    if (k + 1u < header->file_count)
      dialogs::MessageBox(dialogs::TwoLines(kWrongSize.data(), kNotValid.data()));
    return FailWalk(cursor, &base);
  }
  // Whatever L says (the count does not test it), nothing larger than the buffer is read into it.
  if (size > kColumnBufferBytes) return FailWalk(cursor, &base);
  if (!dos::ReadFile(base, {cursor.column_buffer, 0}, size)) return FailWalk(cursor, &base);
  // A file cut after it was sized reads short, and the buffer would still hold the previous
  // file's bytes where its own are missing: the position after the read tells.
  const bool whole = base.position == size;
  if (!dos::CloseFile(base) || !whole) return FailWalk(cursor, nullptr);
  const uint32_t columns = ColumnsOfFile(k, *header);
  file.columns = pc::RamSpan({cursor.column_buffer, 0}, columns * kColumnBytes);
  file.index = k;
  file.size = size;
  file.expected_checksum = 0;
  // The entry is read only where the loaded part of the PAR file holds it.
  if (cursor.type == 1 &&
      ChecksumTableInside(*header, static_cast<uint32_t>(ParBytes(cursor).size())))
    file.expected_checksum = FileChecksumEntry(ParBytes(cursor), *header, k);
  return ColumnFileOutcome::kFile;
}

TestOutcome TestWalk(const dos::FileRecord& caller_base, TestedCombination& seen) {
  dos::FileRecord path;
  dos::SetFileName(path, caller_base.name);
  GiveParExtension(path);
  uint32_t par_size = 0;
  if (!dos::FileExists(path.name) || !dos::OpenFile(path)) return TestOutcome::kNoPar;
  const bool sized = dos::GetFileSize(path, par_size);
  if (!dos::CloseFile(path) || !sized) return TestOutcome::kNoPar;
  ColumnFileCursor cursor;
  if (!StartWalk(path, cursor)) return TestOutcome::kFailed;
  const HeaderVerdict verdict = TestParHeader(ParBytes(cursor), par_size);
  if (verdict.fault != CombinationFault::kNone) {
    FailWalk(cursor, nullptr);
    return TestOutcome::kFailed;
  }
  const Bytes par = ParBytes(cursor);
  seen.par.assign(par.begin(), par.end());
  seen.par_size = cursor.par_size;
  uint32_t excluded = 0;
  ColumnFile file;
  ColumnFileOutcome step;
  while ((step = ReadNextFile(cursor, file)) == ColumnFileOutcome::kFile) {
    const FileVerdict v =
        TestColumnFile(file.columns, file.index, cursor.type, file.expected_checksum);
    if (v.fault != CombinationFault::kNone) {
      FailWalk(cursor, nullptr);
      return TestOutcome::kFailed;
    }
    excluded += v.excluded;
    seen.files.push_back(SeenFileOf(file.size, v.column_sum, file.index));
  }
  if (step == ColumnFileOutcome::kFailed) return TestOutcome::kFailed;
  return ExcludedCountFits(excluded, verdict.header.excluded) ? TestOutcome::kPassed
                                                              : TestOutcome::kFailed;
}

bool SameParAsTested(const ColumnFileCursor& cursor, const TestedCombination& tested) {
  const Bytes par = ParBytes(cursor);
  return cursor.par_size == tested.par_size &&
         std::equal(par.begin(), par.end(), tested.par.begin(), tested.par.end());
}

bool SameFileAsTested(const ColumnFile& file, const TestedCombination& tested) {
  return file.index < tested.files.size() &&
         SeenFileNow(file.size, file.columns, file.index) == tested.files[file.index];
}

// Scores the file where it is still the one the test passed. With the standard table the check's
// scan and the count are one pass over the columns, the file's tally kept only where the check
// holds; a loaded table of its own is looked up after the check.
bool ScoreFileAsTested(const ColumnFile& file, const TestedCombination& tested,
                       const MismatchTable& table, screen::PackedColumn winning, HitTally& tally) {
  if (!table.standard) {
    if (!SameFileAsTested(file, tested)) return false;
    ScoreWithTable(table, winning, file.columns, tally);
    return true;
  }
  HitTally file_tally;
  const ColumnScan scan = ScanAndScoreByBits(winning, file.columns, file_tally);
  if (scan.first_invalid || file.index >= tested.files.size() ||
      SeenFileOf(file.size, scan.column_sum, file.index) != tested.files[file.index])
    return false;
  AddTally(tally, file_tally);
  return true;
}

// True when every file was scored; false when the walk broke off or was abandoned.
bool CountWalk(dos::FileRecord& base, const TestedCombination& tested, const MismatchTable& table,
               screen::PackedColumn winning, HitTally& tally, const BetweenFiles& between_files) {
  tally = HitTally{};
  ColumnFileCursor cursor;
  if (!StartWalk(base, cursor)) return false;
  if (!SameParAsTested(cursor, tested)) {
    FailWalk(cursor, nullptr);
    return false;
  }
  ColumnFile file;
  ColumnFileOutcome step;
  while ((step = ReadNextFile(cursor, file)) == ColumnFileOutcome::kFile) {
    if (!ScoreFileAsTested(file, tested, table, winning, tally)) {
      FailWalk(cursor, nullptr);
      return false;
    }
    if (between_files && !between_files(tally)) {
      FailWalk(cursor, nullptr);
      return false;
    }
  }
  return step == ColumnFileOutcome::kNoMoreFiles;
}

}  // namespace

bool OpenCombination(dos::FileRecord& base, ColumnFileCursor& cursor) {
  return StartWalk(base, cursor) ? dos::ReturnSuccess() : dos::ReturnFailure();
}

ColumnFileOutcome NextColumnFile(ColumnFileCursor& cursor, ColumnFile& file) {
  return dos::Report(ReadNextFile(cursor, file));
}

void CloseCombination(ColumnFileCursor& cursor) {
  Release(cursor.column_buffer);
  Release(cursor.par_block);
}

TestOutcome TestCombination(const dos::FileRecord& base, TestedCombination& seen) {
  seen = TestedCombination{};
  const TestOutcome outcome = TestWalk(base, seen);
  if (outcome != TestOutcome::kPassed) seen = TestedCombination{};
  return dos::Report(outcome);
}

bool CountHits(dos::FileRecord& base, const TestedCombination& tested, const MismatchTable& table,
               screen::PackedColumn winning, HitTally& tally, const BetweenFiles& between_files) {
  return CountWalk(base, tested, table, winning, tally, between_files) ? dos::ReturnSuccess()
                                                                       : dos::ReturnFailure();
}

}  // namespace scrutiny
