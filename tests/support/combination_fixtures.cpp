/*
 * Builds a small combination in memory, a PAR and its column files, and damages it in one named
 * way at a time. Each row of the defect list pairs an edit with the fault expected and, where one
 * is to blame, the file's index. Column edits run before encoding, so the checksums cover them;
 * file edits run on the encoded bytes and must put right whichever checksums are not the point of
 * the row. The byte helpers at the end carry the result to disk and back.
 */
#include "support/combination_fixtures.h"

#include <fstream>
#include <iterator>
#include <random>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/combination_format.h"

namespace testing_support {

using comb1x2::CombinationFiles;
using screen::PackedColumn;
using scrutiny::CombinationFault;

// The same seed gives the same columns again in one build. The signs drawn are 0 to 2, so code 3
// appears only where a defect plants it.
std::vector<PackedColumn> SampleColumns(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> sign(0, 2);
  std::vector<PackedColumn> columns(count);
  for (size_t i = 0; i < count; ++i) {
    PackedColumn column = 0;
    for (int m = 0; m < screen::kMatches; ++m)
      column = screen::WithSign(column, m, static_cast<screen::SignCode>(sign(random)));
    // Marked by position, not by chance: columns 96, 193, 290 and so on. The number excluded
    // therefore depends on the count alone, not on the seed.
    if (i % 97 == 96) column |= screen::kExclusionMark;
    columns[i] = column;
  }
  return columns;
}

std::vector<PackedColumn> SampleCombinationColumns() { return SampleColumns(kSampleColumns, 2026); }

// The file checksums are written first and the PAR checksum last, because the table of file
// checksums lies inside the PAR. The PAR must still hold a readable header.
void Reseal(CombinationFiles& files) {
  const auto header = *scrutiny::ReadParHeader(files.par);
  for (uint32_t k = 0; k < files.column_files.size(); ++k) {
    const uint32_t counted = scrutiny::ColumnsOfFile(k, header) * scrutiny::kColumnBytes;
    // Sums only the columns the header counts, so surplus ones at the end of a file leave the
    // checksum alone; a file cut short is summed as far as it goes.
    const std::span<const uint8_t> columns(files.column_files[k].data(),
                                           std::min<size_t>(counted, files.column_files[k].size()));
    const uint32_t offset = header.checksum_table_offset + 4 * k;
    // An entry that would fall outside the PAR is skipped, which lets a row point the table at
    // 0xFFF0 without a write past the end.
    if (offset + 4 <= files.par.size())
      comb1x2::PutDword(
          files.par, offset,
          scrutiny::FileChecksum(scrutiny::ScanColumnsPortable(columns).column_sum, k));
  }
  comb1x2::SealParChecksum(files.par);
}

namespace {

// The PAR word at the offset changed, the checksums made right again.
std::function<void(CombinationFiles&)> SetParWord(uint32_t offset, uint16_t value) {
  // Captured by value, since the edit runs after this call has returned and its parameters are
  // gone.
  return [=](CombinationFiles& files) {
    comb1x2::PutWord(files.par, offset, value);
    Reseal(files);
  };
}

std::function<void(CombinationFiles&)> ResizeFile(uint32_t k, size_t bytes) {
  return [=](CombinationFiles& files) {
    // The filler has neither code 3 nor an exclusion mark and is not all "1", so added columns
    // bring no second fault with them.
    files.column_files[k].resize(bytes, 0x15);  // matches 1 and 2 "X" ...
    Reseal(files);
  };
}

// Code 0 in every match is the column of all "1". Writing 0 also clears an exclusion mark, so each
// column in the range really counts as one.
std::function<void(std::vector<PackedColumn>&)> AllOnes(size_t first, size_t count) {
  return [=](std::vector<PackedColumn>& columns) {
    for (size_t i = first; i < first + count; ++i) columns[i] = 0;
  };
}

// The mark is cleared first and set again only on request, so the outcome does not depend on
// whether the sample had excluded this column. The match counts from 0: 14 is match 15.
std::function<void(std::vector<PackedColumn>&)> Code3(size_t column, int match, bool excluded) {
  return [=](std::vector<PackedColumn>& columns) {
    columns[column] =
        screen::WithSign(columns[column] & ~screen::kExclusionMark, match, screen::kSignInvalid) |
        (excluded ? screen::kExclusionMark : 0);
  };
}

// The excluded columns of the sample, for the rows that move E around them.
uint16_t SampleExcluded() {
  return static_cast<uint16_t>(comb1x2::CountExcluded(SampleCombinationColumns()));
}

// Moves the number in the PAR, not the columns, so the sign is reversed in the row names: a delta
// of -7 leaves seven more columns excluded than the field says, which is accepted, while -8 leaves
// eight and +1 leaves one too few, both refused.
std::function<void(CombinationFiles&)> ExcludedField(int delta) {
  return SetParWord(4, static_cast<uint16_t>(SampleExcluded() + delta));
}

// The PAR padded to this size, the checksums made right again: longer than the 65,520 bytes of
// one read chunk, so that its end is read by a second one.
constexpr size_t kLongPar = 65530;
std::function<void(CombinationFiles&)> LengthenPar(size_t bytes) {
  return [=](CombinationFiles& files) {
    files.par.resize(bytes, 0x37);
    Reseal(files);
  };
}

// The file-checksum table moved to the end of a long PAR: the entry of file 2, the last of the
// sample, lies wholly past the first 65,520 bytes.
constexpr uint16_t kTableAtTheEnd = 65512;
// The new offset must be in place before resealing, which reads it from the PAR and fills the
// table there. The three entries start at 65512, 65516 and 65520 and end at 65524, within the
// 65530 bytes.
void MoveTableToTheEnd(CombinationFiles& files) {
  files.par.resize(kLongPar, 0x37);
  comb1x2::PutWord(files.par, 12, kTableAtTheEnd);
  Reseal(files);
}

// Counted in columns, while the next constant is in bytes: 16320 columns are 65280 bytes, and 4000
// bytes are 1000 columns. So 2 * kFull + 999 is the last column of file 2.
constexpr size_t kFull = 16320;
constexpr uint16_t kSampleLastBytes = 4000;

}  // namespace

std::vector<CombinationDefect> CombinationDefects() {
  const auto none = CombinationFault::kNone;
  // Many rows come in pairs on either side of a limit, such as 50 and 51 columns of all "1", or 28
  // and 32 surplus bytes. When a limit changes, both rows must move.
  std::vector<CombinationDefect> rows = {
      {"Sound", {}, {}, none},
      {"FileCountZero", {}, SetParWord(0, 0), CombinationFault::kFileCount},
      {"FileCountOverThousand", {}, SetParWord(0, 1001), CombinationFault::kFileCount},
      {"LastFileBytesZero", {}, SetParWord(2, 0), CombinationFault::kLastFileBytes},
      {"LastFileBytesTwo", {}, SetParWord(2, 2), CombinationFault::kLastFileBytes},
      {"LastFileBytesNotMultipleOfFour", {}, SetParWord(2, 6), CombinationFault::kLastFileBytes},
      {"LastFileBytesOverFullFile", {}, SetParWord(2, 65284), CombinationFault::kLastFileBytes},
      {"FormatTypeTwo", {}, SetParWord(6, 2), CombinationFault::kFormatType},
      {"ParChecksumOffByOne",
       {},
       [](CombinationFiles& f) { comb1x2::PutDword(f.par, 8, scrutiny::DwordAt(f.par, 8) + 1); },
       CombinationFault::kParChecksum},
      {"FileChecksumsSwapped",
       {},
       [](CombinationFiles& f) {
         // Both entries are read before either is written. Only the PAR checksum is made right
         // afterwards; a full reseal would compute the entries anew and undo the swap.
         const uint32_t first = scrutiny::DwordAt(f.par, 14), second = scrutiny::DwordAt(f.par, 18);
         comb1x2::PutDword(f.par, 14, second);
         comb1x2::PutDword(f.par, 18, first);
         comb1x2::SealParChecksum(f.par);
       },
       CombinationFault::kFileChecksum,
       0},
      {"ParUnderSixBytes",
       {},
       [](CombinationFiles& f) { f.par.resize(5); },
       CombinationFault::kParTooShort},
      {"ParOfSevenBytes",
       {},
       [](CombinationFiles& f) { f.par.resize(7); },
       CombinationFault::kParTooShort},
      {"Type1ParUnderFourteenBytes",
       {},
       [](CombinationFiles& f) { f.par.resize(13); },
       CombinationFault::kParTooShort},
      {"ChecksumTableOutsideThePar",
       {},
       SetParWord(12, 0xFFF0),
       CombinationFault::kChecksumTableOutside},
      {"ChecksumTableOneByteShort",
       {},
       [](CombinationFiles& f) {
         // Leaves the last entry three of its four bytes. The PAR is sealed again so that its
         // checksum is not the fault found.
         f.par.pop_back();
         comb1x2::SealParChecksum(f.par);
       },
       CombinationFault::kChecksumTableOutside},
      {"ParLongerThanOneReadChunk", {}, LengthenPar(kLongPar), none},
      {"ParByteChangedPast65520",
       {},
       [](CombinationFiles& f) {
         LengthenPar(kLongPar)(f);
         // Changed after the lengthening has sealed the PAR, and not sealed again. A reader that
         // summed only the first 65,520 bytes would miss it.
         f.par[65525] ^= 0x01;
       },
       CombinationFault::kParChecksum},
      {"ChecksumTableEndingPast65520", {}, MoveTableToTheEnd, none},
      {"ChecksumEntryChangedPast65520",
       {},
       [](CombinationFiles& f) {
         MoveTableToTheEnd(f);
         f.par[kTableAtTheEnd + 4 * 2] ^= 0x01;  // entry 2, from byte 65,520 on
         // Seals the PAR alone, since a full reseal would restore the entry just changed.
         comb1x2::SealParChecksum(f.par);
       },
       CombinationFault::kFileChecksum,
       2},
      {"FileBeforeLastOf65284Bytes",
       {},
       ResizeFile(1, 65284),
       CombinationFault::kColumnFileSize,
       1},
      {"FileBeforeLastShort", {}, ResizeFile(0, 65276), CombinationFault::kColumnFileSize, 0},
      {"LastFileWithSevenIgnoredColumns", {}, ResizeFile(2, kSampleLastBytes + 28), none},
      {"LastFileEightColumnsLong",
       {},
       ResizeFile(2, kSampleLastBytes + 32),
       CombinationFault::kLastColumnFileSize,
       2},
      {"LastFileShorterThanL",
       {},
       ResizeFile(2, kSampleLastBytes - 4),
       CombinationFault::kLastColumnFileSize,
       2},
      {"Code3InMatch1", Code3(kFull + 5, 0, false), {}, CombinationFault::kInvalidSign, 1},
      {"Code3InMatch15", Code3(2 * kFull + 999, 14, false), {}, CombinationFault::kInvalidSign, 2},
      {"ExcludedColumnWithCode3", Code3(kFull + 5, 7, true), {}, none},
      {"FiftyAllOnesInOneFile", AllOnes(kFull + 100, 50), {}, none},
      {"FiftyOneAllOnesInOneFile",
       AllOnes(kFull + 100, 51),
       {},
       CombinationFault::kTooManyAllOnes,
       1},
      {"FiftyAllOnesInEachOfTwoFiles",
       [](std::vector<PackedColumn>& c) {
         // Columns 16270 to 16319 end file 0 and 16320 to 16369 begin file 1: a hundred in a row,
         // yet fifty in each file, which shows that the limit holds per file.
         AllOnes(kFull - 50, 50)(c);
         AllOnes(kFull, 50)(c);
       },
       {},
       none},
      {"ExactlyEExcluded", {}, ExcludedField(0), none},
      {"EPlusSevenExcluded", {}, ExcludedField(-7), none},
      {"EMinusOneExcluded", {}, ExcludedField(1), CombinationFault::kExcludedCount},
      {"EPlusEightExcluded", {}, ExcludedField(-8), CombinationFault::kExcludedCount},
  };
  return rows;
}

CombinationFiles DefectiveCombination(const CombinationDefect& defect) {
  std::vector<PackedColumn> columns = SampleCombinationColumns();
  // Rows leave the edits they do not need empty, and calling an empty std::function throws.
  if (defect.edit_columns) defect.edit_columns(columns);
  CombinationFiles files = comb1x2::EncodeCombination(columns, 1);
  if (defect.edit_files) defect.edit_files(files);
  return files;
}

// Binary mode keeps bytes such as 0x0A from being translated on Windows; truncation removes the
// tail of a longer file written before.
void WriteBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The stream-buffer iterators take every byte, white space included. A file that cannot be opened
// gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The folder must exist already. Files of the same name are replaced, but column files with higher
// numbers from an earlier, larger combination stay.
void WriteCombination(const std::filesystem::path& folder, const CombinationFiles& files) {
  WriteBytes(folder / comb1x2::kParFileName, files.par);
  for (uint32_t k = 0; k < files.column_files.size(); ++k)
    WriteBytes(folder / comb1x2::ColumnFileName(k), files.column_files[k]);
}

}  // namespace testing_support
