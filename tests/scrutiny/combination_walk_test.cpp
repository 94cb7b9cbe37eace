// The program's walk over a combination through the emulated DOS: the reader, the test and the
// count, on combinations written into C:\PENA of the simulated PC.
#include <gtest/gtest.h>

#include "dos/file_services_fixture.h"
#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "scrutiny/combination_walk.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/loaded_table.h"
#include "support/combination_fixtures.h"

namespace {

using namespace file_services_test;
using comb1x2::CombinationFiles;
using screen::PackedColumn;
using scrutiny::CombinationFault;
constexpr auto kFile = scrutiny::ColumnFileOutcome::kFile;

// The reader shows these two lines when a file before the last has the wrong size. A last file of
// the wrong size is refused without them.
const char* kSizeError = " ERROR en el tamaño de algún fichero de columnas";
const char* kNotValid = "          Combinación de Columnas no válida ";

class CombinationWalk : public FileServices {
 protected:
  void SetUp() override {
    FileServices::SetUp();
    folder_ = c_ / "PENA";
    fs::create_directories(folder_);
    base_ = Record("C:\\PENA\\COMB_1X2");
    // Taken at the end of SetUp, so whatever the setup itself holds is not blamed on the walk.
    arena_at_start_ = pc::dos::ArenaUsedParagraphs();
  }

  void Write(const CombinationFiles& files) { testing_support::WriteCombination(folder_, files); }

  // Nothing of a finished walk stays behind: no file open, the arena as it was.
  void ExpectNothingHeld() {
    EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
    EXPECT_EQ(pc::dos::ArenaUsedParagraphs(), arena_at_start_);
  }

  // The reader writes the extension of the file it opens into the caller's record, so this shows
  // which file was opened last.
  std::string BaseName() const { return std::string(reinterpret_cast<const char*>(base_.name)); }

  // The test of the combination at the base; what it saw is kept for a count after it.
  bool Passes(const dos::FileRecord& base) {
    return scrutiny::TestCombination(base, tested_) == scrutiny::TestOutcome::kPassed;
  }

  fs::path folder_;
  dos::FileRecord base_;
  scrutiny::TestedCombination tested_;
  uint32_t arena_at_start_ = 0;
};

// ---- The reader ----

TEST_F(CombinationWalk, ColumnFilesAreNamedWithThreeDigits) {
  for (uint16_t k : {7, 999}) {
    SCOPED_TRACE(k);
    comb1x2::CombinationFiles files;
    files.par = comb1x2::EncodePar(static_cast<uint16_t>(k + 1), 8, 0, 0, {});
    Write(files);
    testing_support::WriteBytes(folder_ / comb1x2::ColumnFileName(k),
                                std::vector<uint8_t>(8, 0x24));
    scrutiny::ColumnFileCursor cursor;
    ASSERT_TRUE(scrutiny::OpenCombination(base_, cursor));
    cursor.next_file = k;  // straight to the last file
    scrutiny::ColumnFile view;
    ASSERT_EQ(scrutiny::NextColumnFile(cursor, view), kFile);
    EXPECT_EQ(BaseName(), "C:\\PENA\\COMB_1X2." + comb1x2::ColumnFileName(k).substr(9));
    EXPECT_EQ(view.index, k);
    EXPECT_EQ(view.columns.size() / 4, 2u);
    EXPECT_NE(scrutiny::NextColumnFile(cursor, view), kFile);
    EXPECT_EQ(dos::ResultStatus, dos::kStatusNoMoreFiles);
    ExpectNothingHeld();
    fs::remove(folder_ / comb1x2::ColumnFileName(k));
  }
}

TEST_F(CombinationWalk, ASixBytePaRIsType0AndTheOnlyFileIsTheLast) {
  comb1x2::CombinationFiles files =
      comb1x2::EncodeCombination(testing_support::SampleColumns(10, 1), 0);
  files.par.resize(6);                          // n, L, E and no type word
  files.column_files[0].resize(40 + 28, 0x15);  // seven ignored columns behind the ten
  Write(files);
  scrutiny::ColumnFileCursor cursor;
  ASSERT_TRUE(scrutiny::OpenCombination(base_, cursor));
  EXPECT_EQ(cursor.type, 0);
  EXPECT_EQ(BaseName(), "C:\\PENA\\COMB_1X2.PAR");
  scrutiny::ColumnFile view;
  ASSERT_EQ(scrutiny::NextColumnFile(cursor, view), kFile);
  EXPECT_EQ(view.columns.size() / 4, 10u);
  EXPECT_EQ(view.expected_checksum, 0u);
  EXPECT_EQ(
      std::vector<uint8_t>(view.columns.begin(), view.columns.end()),
      std::vector<uint8_t>(files.column_files[0].begin(), files.column_files[0].begin() + 40));
  EXPECT_NE(scrutiny::NextColumnFile(cursor, view), kFile);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusNoMoreFiles);
  ExpectNothingHeld();
}

TEST_F(CombinationWalk, TheLastFileMayHoldUpToSevenIgnoredColumns) {
  struct Case {
    size_t extra_bytes;
    bool accepted;
  };
  for (const Case& c : {Case{0, true}, Case{28, true}, Case{32, false}}) {
    SCOPED_TRACE(c.extra_bytes);
    CombinationFiles files =
        comb1x2::EncodeCombination(testing_support::SampleColumns(16320 + 100, 2), 1);
    files.column_files[1].resize(400 + c.extra_bytes, 0x15);
    Write(files);
    scrutiny::ColumnFileCursor cursor;
    ASSERT_TRUE(scrutiny::OpenCombination(base_, cursor));
    scrutiny::ColumnFile view;
    ASSERT_EQ(scrutiny::NextColumnFile(cursor, view), kFile);
    EXPECT_EQ(view.columns.size() / 4, 16320u);
    EXPECT_EQ(scrutiny::NextColumnFile(cursor, view) == kFile,
              c.accepted);  // refused without a message
    if (c.accepted) {
      EXPECT_EQ(view.columns.size() / 4, 100u);
      EXPECT_EQ(view.expected_checksum, scrutiny::DwordAt(files.par, 18));
      EXPECT_NE(scrutiny::NextColumnFile(cursor, view), kFile);
    } else {
      EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
    }
    ExpectNothingHeld();
  }
}

TEST_F(CombinationWalk, AFileBeforeTheLastOfTheWrongSizeIsRefusedBeforeItIsRead) {
  CombinationFiles files =
      comb1x2::EncodeCombination(testing_support::SampleColumns(16320 + 100, 3), 1);
  files.column_files[0].resize(65284, 0x15);
  Write(files);
  scrutiny::ColumnFileCursor cursor;
  ASSERT_TRUE(scrutiny::OpenCombination(base_, cursor));
  const pc::FarPtr buffer{cursor.column_buffer, 0};
  pc::CopyToPc(buffer, std::vector<uint8_t>(scrutiny::kColumnBufferBytes, 0xEE));
  ExpectDialog({kSizeError, kNotValid}, kAnyKey);
  scrutiny::ColumnFile view;
  EXPECT_NE(scrutiny::NextColumnFile(cursor, view), kFile);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  std::vector<uint8_t> after(scrutiny::kColumnBufferBytes);
  pc::CopyFromPc(after, buffer);  // the released buffer still shows what was in it
  EXPECT_EQ(after, std::vector<uint8_t>(scrutiny::kColumnBufferBytes, 0xEE));
  ExpectNothingHeld();
}

TEST_F(CombinationWalk, ALastFileLargerThanTheBufferIsNeverReadIntoIt) {
  // L beyond a full file passes no test, but the count does not test: the reader guards itself.
  comb1x2::CombinationFiles files;
  files.par = comb1x2::EncodePar(1, 65400, 0, 0, {});
  Write(files);
  testing_support::WriteBytes(folder_ / "COMB_1X2.000", std::vector<uint8_t>(65400, 0x15));
  scrutiny::ColumnFileCursor cursor;
  ASSERT_TRUE(scrutiny::OpenCombination(base_, cursor));
  scrutiny::ColumnFile view;
  EXPECT_NE(scrutiny::NextColumnFile(cursor, view), kFile);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  ExpectNothingHeld();
}

TEST_F(CombinationWalk, AMegabytePaRIsLoadedInPartAndRefusedByItsHeader) {
  testing_support::WriteBytes(folder_ / "COMB_1X2.PAR",
                              std::vector<uint8_t>(1 << 20, 1));  // L = 257
  EXPECT_FALSE(Passes(base_));
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  ExpectNothingHeld();
}

TEST_F(CombinationWalk, ALongPaRIsLoadedAsFarAsItsFurthestChecksumEntry) {
  // A type-1 PAR of 70,000 bytes with 1000 files whose table starts at the last offset a word can
  // give: entry 999 ends at byte 69,535, past the 65,520 bytes one read chunk holds.
  std::vector<uint8_t> par = comb1x2::EncodePar(1000, 8, 0, 1, std::vector<uint32_t>(1000, 0));
  par.resize(70000, 0);
  comb1x2::PutWord(par, 12, 0xFFFF);
  comb1x2::PutDword(par, 0xFFFF + 4 * 999, 0x12345678);
  Write({par, {}});
  testing_support::WriteBytes(folder_ / "COMB_1X2.999", std::vector<uint8_t>(8, 0x24));
  scrutiny::ColumnFileCursor cursor;
  ASSERT_TRUE(scrutiny::OpenCombination(base_, cursor));
  EXPECT_EQ(scrutiny::ParBytes(cursor).size(), scrutiny::kParBytesReached);
  cursor.next_file = 999;
  scrutiny::ColumnFile view;
  ASSERT_EQ(scrutiny::NextColumnFile(cursor, view), kFile);
  EXPECT_EQ(view.expected_checksum, 0x12345678u);
  scrutiny::CloseCombination(cursor);
  ExpectNothingHeld();
}

TEST_F(CombinationWalk, ACallerThatStopsEarlyReleasesTheCursor) {
  Write(comb1x2::EncodeCombination(testing_support::SampleColumns(16320 * 2, 4), 1));
  scrutiny::ColumnFileCursor cursor;
  ASSERT_TRUE(scrutiny::OpenCombination(base_, cursor));
  scrutiny::ColumnFile view;
  ASSERT_EQ(scrutiny::NextColumnFile(cursor, view), kFile);
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);  // the file is closed as soon as it is read
  scrutiny::CloseCombination(cursor);
  scrutiny::CloseCombination(cursor);  // each block once
  ExpectNothingHeld();
}

// ---- The test: one row per rule ----

class CombinationTestRule
    : public CombinationWalk,
      public ::testing::WithParamInterface<testing_support::CombinationDefect> {};

TEST_P(CombinationTestRule, PassesOrFailsForItsRule) {
  const auto& defect = GetParam();
  Write(testing_support::DefectiveCombination(defect));
  if (defect.fault == CombinationFault::kColumnFileSize)
    ExpectDialog({kSizeError, kNotValid}, kAnyKey);
  const bool passed = Passes(base_);
  EXPECT_EQ(passed, defect.fault == CombinationFault::kNone);
  EXPECT_EQ(dos::ResultStatus, passed ? dos::kStatusSuccess : dos::kStatusFailure);
  EXPECT_EQ(BaseName(), "C:\\PENA\\COMB_1X2");  // the caller's path is left as it was
  ExpectNothingHeld();
}

// The defect's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryRule, CombinationTestRule,
                         ::testing::ValuesIn(testing_support::CombinationDefects()),
                         [](const auto& info) { return info.param.name; });

TEST_F(CombinationWalk, AMissingParIsAPathErrorWithoutAnyPrompt) {
  // On a diskette drive too: the not-found prompt is not armed for this open.
  for (const char* path : {"C:\\PENA\\COMB_1X2", "A:\\COMB_1X2"}) {
    SCOPED_TRACE(path);
    dos::FileRecord base = Record(path);
    EXPECT_FALSE(Passes(base));
    EXPECT_EQ(dos::ResultStatus, dos::kStatusNoData);
    ExpectNothingHeld();
  }
}

TEST_F(CombinationWalk, APaRWhoseSizeCannotBeHadIsClosedAgain) {
  Write(comb1x2::EncodeCombination(testing_support::SampleColumns(10, 6), 1));
  // The open moves to the start (one seek); the size is the next seek.
  pc_.InjectFault(pc::sim::OnFile(0x42, "COMB_1X2.PAR", pc::dos::kInvalidHandle, 2));
  EXPECT_FALSE(Passes(base_));
  EXPECT_EQ(dos::ResultStatus, dos::kStatusNoData);
  ExpectNothingHeld();
}

TEST_F(CombinationWalk, AMissingColumnFileFailsTheTestAndHoldsNothing) {
  Write(comb1x2::EncodeCombination(testing_support::SampleColumns(16320 * 2 + 5, 5), 1));
  fs::remove(folder_ / "COMB_1X2.001");
  EXPECT_FALSE(Passes(base_));
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  ExpectNothingHeld();
}

TEST_F(CombinationWalk, TheAvx2AndPortablePathsTestAlike) {
  for (const auto& defect : testing_support::CombinationDefects()) {
    if (defect.fault == CombinationFault::kColumnFileSize) continue;  // those ask for a key
    Write(testing_support::DefectiveCombination(defect));
    for (bool portable : {false, true}) {
      scrutiny::ForcePortablePath(portable);
      EXPECT_EQ(Passes(base_), defect.fault == CombinationFault::kNone)
          << defect.name << (portable ? " portable" : " AVX2");
    }
    scrutiny::ResetFastPath();
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
  }
  ExpectNothingHeld();
}

// ---- The count ----

class CountHitsTest : public CombinationWalk {
 protected:
  void SetUp() override {
    CombinationWalk::SetUp();
    const auto& standard = scrutiny::StandardMismatchTable();
    // 4096 paragraphs are 65,536 bytes, one entry for every pair of byte values.
    table_ = dos::AllocateParagraphs(4096);
    pc::CopyToPc({table_, 0}, standard);
    arena_at_start_ = pc::dos::ArenaUsedParagraphs();  // the table stays for the program's life
    // The table has to be in place before it is handed over, because its contents are judged in
    // this call.
    ASSERT_TRUE(scrutiny::UseMismatchTable(table_, 65536));
  }

  // The count as a scrutiny runs it, after the test, with the table loaded at start.
  bool Count(const char* winning) {
    return scrutiny::CountHits(base_, tested_, scrutiny::LoadedMismatchTable(),
                               screen::ParseColumnText(winning).column, tally_, {});
  }

  // Counts in a row pass the same tally, and each must start from zero: the tests expect the
  // totals of the last count alone.
  scrutiny::HitTally tally_;

  // The segment of the loaded table, kept so that a test can change single entries.
  uint16_t table_ = 0;
};

constexpr const char* kWinningSigns = "1X21X21X21X21X2";

PackedColumn Signs(const char* text) { return screen::ParseColumnText(text).column; }

TEST_F(CountHitsTest, TheEdgesOfTheCount) {
  const std::vector<PackedColumn> columns = {
      Signs("1X21X21X21X21X2"),                           // 14 and 15
      Signs("1X21X21X21X21X1"),                           // only match 15 wrong: 14
      Signs("XX21X21X21X21X2"),                           // match 1 wrong, 15 right: 13
      Signs("X1XX1XX1XX1XX1X"),                           // all wrong: 0
      Signs("1X21X21X21X21X2") | screen::kExclusionMark,  // excluded: nothing
      0xFFFFFFFFu,                                        // excluded, code 3 everywhere: nothing
  };
  Write(comb1x2::EncodeCombination(columns, 1));
  ASSERT_TRUE(Passes(base_));
  for (bool portable : {false, true}) {
    scrutiny::ForcePortablePath(portable);
    ASSERT_TRUE(Count(kWinningSigns));
    std::array<uint32_t, 16> expected{};
    expected[15] = 1, expected[14] = 2, expected[13] = 1, expected[0] = 1;
    EXPECT_EQ(tally_.prizes, expected);
    EXPECT_EQ(tally_.columns_counted, 4u);
  }
  ExpectNothingHeld();
}

TEST_F(CountHitsTest, SeventyThousandInOneCounterAndTwoCountsInARow) {
  // 70,000 columns of 12 hits over five files, then a second count with another winning column.
  Write(comb1x2::EncodeCombination(std::vector<PackedColumn>(70000, Signs("1X21X2XX21X21X1")), 1));
  ASSERT_TRUE(Passes(base_));
  ASSERT_TRUE(Count("1X21X21X21X2XX2"));
  EXPECT_EQ(tally_.prizes[12], 70000u);
  EXPECT_EQ(tally_.columns_counted, 70000u);
  ASSERT_TRUE(Count("1X21X2XX21X21X1"));
  std::array<uint32_t, 16> expected{};
  expected[14] = expected[15] = 70000;
  EXPECT_EQ(tally_.prizes, expected);
  EXPECT_EQ(tally_.columns_counted, 70000u);
  ExpectNothingHeld();
}

TEST_F(CountHitsTest, ABrokenWalkKeepsTheFilesScoredSoFarAndHoldsNothing) {
  Write(comb1x2::EncodeCombination(std::vector<PackedColumn>(16320 + 10, Signs(kWinningSigns)), 0));
  ASSERT_TRUE(Passes(base_));
  fs::remove(folder_ / "COMB_1X2.001");
  EXPECT_FALSE(Count(kWinningSigns));
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  EXPECT_EQ(tally_.prizes[15], 16320u);
  ExpectNothingHeld();
}

// A column file changed after the test, its size kept: the count checks each file and counts it
// in one pass, and keeps the tally of the files before the changed one only.
TEST_F(CountHitsTest, AFileChangedAfterTheTestIsNotCounted) {
  struct Change {
    const char* name;
    PackedColumn last_column;
  };
  const Change changes[] = {
      {"another valid column", Signs("1X21X21X21X21X1")},
      {"code 3 in a column without the mark", Signs(kWinningSigns) | 0x3u},
      {"a column excluded", Signs(kWinningSigns) | screen::kExclusionMark},
  };
  for (int type : {0, 1}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.name) + ", type " + std::to_string(type));
      Write(comb1x2::EncodeCombination(std::vector<PackedColumn>(16320 + 10, Signs(kWinningSigns)),
                                       static_cast<uint8_t>(type)));
      ASSERT_TRUE(Passes(base_));
      const fs::path second = folder_ / comb1x2::ColumnFileName(1);
      std::vector<uint8_t> bytes = testing_support::ReadBytes(second);
      for (int b = 0; b < 4; ++b)
        bytes[bytes.size() - 4 + b] = static_cast<uint8_t>(change.last_column >> (8 * b));
      testing_support::WriteBytes(second, bytes);
      for (bool portable : {false, true}) {
        scrutiny::ForcePortablePath(portable);
        EXPECT_FALSE(Count(kWinningSigns));
        std::array<uint32_t, 16> first_file{};
        first_file[14] = first_file[15] = 16320;
        EXPECT_EQ(tally_.prizes, first_file);
        EXPECT_EQ(tally_.columns_counted, 16320u);
      }
      scrutiny::ResetFastPath();
      ExpectNothingHeld();
    }
  }
}

TEST_F(CountHitsTest, TheLoadedTableIsJudgedOnlyWhereTheCountLooks) {
  Write(comb1x2::EncodeCombination(std::vector<PackedColumn>{Signs(kWinningSigns)}, 1));
  ASSERT_TRUE(Passes(base_));
  pc::PokeByte({table_, 256 * 0x24 + 0x24}, 1);  // bytes 0-3 of the winning column ("1X21")
  EXPECT_FALSE(scrutiny::UseMismatchTable(table_, 65536));
  pc::PokeByte({table_, 256 * 0x24 + 0x24}, 0);
  EXPECT_FALSE(scrutiny::UseMismatchTable(table_, 65535));
  pc::PokeByte({table_, 0x0F0F}, 3);  // both bytes hold code 3: never looked up
  ASSERT_TRUE(scrutiny::UseMismatchTable(table_, 65536));
  EXPECT_TRUE(scrutiny::LoadedMismatchTable().standard);
  ASSERT_TRUE(Count(kWinningSigns));
  EXPECT_EQ(tally_.prizes[15], 1u);
  ExpectNothingHeld();
}

}  // namespace
