/*
 * Checks a combination's files one after another and stops at the first rule broken. The base path
 * is given the PAR extension, the PAR file is measured, its header is tested against that size,
 * and then the column files are read through one cursor and tested in turn, their excluded columns
 * added up for the header's total. The outcome goes to ResultStatus and the broken rule to
 * last_fault, which the next test overwrites.
 */
#include "scrutiny/test_combination.h"

#include "dos/result_status.h"
#include "dos/strings.h"
#include "pc/text.h"
#include "scrutiny/combination_reader.h"

namespace scrutiny {
namespace {

constexpr auto kParExtension = "PAR"_cp850;
constexpr size_t kPathCopy = 80;

// The test works on a copy of the base path, and keeps the PAR file's record for its size.
dos::FileRecord test_path;
dos::FileRecord par_file;
CombinationFault last_fault = CombinationFault::kNone;

bool EndWith(uint16_t status) {
  dos::ResultStatus = status;
  return status == dos::kStatusSuccess;
}

// Step 2: the PAR file exists, opens, has a size and closes.
bool TakeParSize(uint32_t& size) {
  if (!dos::FileExists(test_path.name)) return false;
  par_file = dos::FileRecord{};
  dos::CopyString(par_file.name, test_path.name, sizeof par_file.name);
  if (!dos::OpenFile(par_file)) return false;
  if (!dos::GetFileSize(par_file, size)) {
    dos::CloseFile(par_file);  // not left open when the size cannot be had
    return false;
  }
  return dos::CloseFile(par_file);
}

// The status is set after the cursor is released, so the caller finds kStatusFailure whatever the
// release leaves in it.
bool Refuse(CombinationFault fault, ColumnFileCursor& cursor) {
  last_fault = fault;
  ReleaseCursor(cursor);
  return EndWith(dos::kStatusFailure);
}

}  // namespace

bool TestCombination(const dos::FileRecord& base_path, uint16_t& format_type) {
  last_fault = CombinationFault::kNone;
  test_path = dos::FileRecord{};
  dos::CopyString(test_path.name, base_path.name, kPathCopy);
  test_path.name[kPathCopy] = 0;
  const size_t at = dos::ExtensionPosition(test_path.name);
  // The position is compared first because subspan beyond the end of the array is undefined.
  if (at < sizeof test_path.name) dos::CopyString(std::span(test_path.name).subspan(at), kParExtension.data(), 4);

  uint32_t par_size = 0;
  if (!TakeParSize(par_size)) return EndWith(dos::kStatusNoData);

  ColumnFileCursor cursor;
  if (!OpenCombination(test_path, cursor)) {
    last_fault = cursor.fault;
    return EndWith(dos::kStatusFailure);
  }
  const HeaderVerdict header = TestParHeader(ParBytes(cursor), par_size);
  if (header.fault != CombinationFault::kNone) return Refuse(header.fault, cursor);

  uint32_t excluded = 0;
  ColumnFileView view;
  while (NextColumnFile(cursor, view)) {
    const FileVerdict verdict = TestColumnFile(view.counted, view.file, cursor.format_type, view.expected_checksum);
    if (verdict.fault != CombinationFault::kNone) return Refuse(verdict.fault, cursor);
    excluded += verdict.excluded;
  }
  // The loop ends the same way after the last file and on a fault. Only the status tells them
  // apart, so it is looked at before EndWith overwrites it.
  if (dos::ResultStatus != dos::kStatusNoMoreFiles) {
    last_fault = cursor.fault;
    return EndWith(dos::kStatusFailure);
  }
  if (!ExcludedCountFits(excluded, header.header.excluded)) {
    last_fault = CombinationFault::kExcludedCount;
    return EndWith(dos::kStatusFailure);
  }
  // Written only on a pass; after a refusal the caller's value is unchanged.
  format_type = header.header.type;
  return EndWith(dos::kStatusSuccess);
}

CombinationFault LastTestFault() { return last_fault; }

void ResetCombinationTest() {
  test_path = dos::FileRecord{};
  par_file = dos::FileRecord{};
  last_fault = CombinationFault::kNone;
}

}  // namespace scrutiny
