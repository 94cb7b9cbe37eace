// The rules of the combination test on bytes: the columns of a column file and the PAR header.
#include "scrutiny/core/combination_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "scrutiny/core/column_scan.h"
#include "support/combination_fixtures.h"

namespace scrutiny {
namespace {

std::vector<uint8_t> Repeated(uint32_t column, size_t count) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(column >> (8 * b)));
  return bytes;
}

TEST(ColumnFileTest, MarkBitsAndAllOnesColumns) {
  struct Case {
    const char* name;
    uint32_t column;
    size_t count;
    CombinationFault fault;
    uint32_t excluded;
  };
  const Case cases[] = {
      {"00 00 00 C0 is excluded", 0xC0000000u, 51, CombinationFault::kNone, 51},
      {"00 00 00 80 is fifteen 1 but not all zero", 0x80000000u, 51, CombinationFault::kNone, 0},
      {"00 00 00 40 likewise", 0x40000000u, 51, CombinationFault::kNone, 0},
      {"50 all-zero columns pass", 0, 50, CombinationFault::kNone, 0},
      {"51 all-zero columns fail", 0, 51, CombinationFault::kTooManyAllOnes, 0},
      {"code 3 under the mark is no fault", 0xFFFFFFFFu, 3, CombinationFault::kNone, 3},
      {"code 3 in match 15", 0x30000000u, 1, CombinationFault::kInvalidSign, 0},
      {"code 3 in match 1 with one mark bit", 0x80000003u, 1, CombinationFault::kInvalidSign, 0},
  };
  for (const Case& c : cases) {
    const FileVerdict verdict = TestColumnFile(Repeated(c.column, c.count), 0, 0, 0);
    EXPECT_EQ(verdict.fault, c.fault) << c.name;
    if (c.fault == CombinationFault::kNone) {
      EXPECT_EQ(verdict.excluded, c.excluded) << c.name;
    }
  }
}

TEST(ColumnFileTest, TheFirstInvalidColumnIsNamedAndChecksumsWeighTheFilePosition) {
  std::vector<uint8_t> bytes = Repeated(0x01234567u & 0x15555555u, 20);
  bytes[4 * 13 + 2] = 0xC0;  // match 12 of column 14 holds code 3
  const FileVerdict verdict = TestColumnFile(bytes, 0, 0, 0);
  EXPECT_EQ(verdict.fault, CombinationFault::kInvalidSign);
  EXPECT_EQ(verdict.column, 13u);

  const std::vector<uint8_t> sound = Repeated(0x00000001u, 10);
  const uint32_t sum = ScanColumnsPortable(sound).column_sum;
  EXPECT_EQ(sum, 10u);
  EXPECT_EQ(TestColumnFile(sound, 4, 1, FileChecksum(sum, 4)).fault, CombinationFault::kNone);
  EXPECT_EQ(TestColumnFile(sound, 3, 1, FileChecksum(sum, 4)).fault,
            CombinationFault::kFileChecksum);
  EXPECT_EQ(TestColumnFile(sound, 3, 0, 12345).fault, CombinationFault::kNone);  // type 0 has none
}

TEST(ParHeaderTest, TheTypeIsJudgedFirstAndTheChecksumLast) {
  struct Case {
    const char* name;
    uint16_t n, last, type;
    bool seal;
    CombinationFault fault;
  };
  const Case cases[] = {
      {"sound type 1", 1, 8, 1, true, CombinationFault::kNone},
      {"sound type 0", 1000, 65280, 0, false, CombinationFault::kNone},
      {"type 2 with bad counts too", 0, 0, 2, true, CombinationFault::kFormatType},
      {"bad n before a bad checksum", 0, 8, 1, false, CombinationFault::kFileCount},
      {"bad L before a bad checksum", 1, 0, 1, false, CombinationFault::kLastFileBytes},
      {"only the checksum wrong", 1, 8, 1, false, CombinationFault::kParChecksum},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> par =
        comb1x2::EncodePar(c.n, c.last, 0, c.type, std::vector<uint32_t>(1, 0));
    if (!c.seal && c.type == 1) comb1x2::PutDword(par, 8, 0xDEADBEEF);
    EXPECT_EQ(TestParHeader(par, static_cast<uint32_t>(par.size())).fault, c.fault) << c.name;
  }
}

// The shared defects on the PAR's bytes alone, the whole file handed in: each one of the header's
// rules is found, every other one passes the header, as in the program's walk and in the tool.
TEST(ParHeaderTest, TheSharedDefectsOfTheHeaderAreFoundOnItsBytes) {
  for (const auto& defect : testing_support::CombinationDefects()) {
    const std::vector<uint8_t> par = testing_support::DefectiveCombination(defect).par;
    const bool header_rule = defect.fault >= CombinationFault::kParTooShort &&
                             defect.fault <= CombinationFault::kParChecksum;
    EXPECT_EQ(TestParHeader(par, static_cast<uint32_t>(par.size())).fault,
              header_rule ? defect.fault : CombinationFault::kNone)
        << defect.name;
  }
}

// A PAR longer than one read chunk is judged on all of it: the 65,520 bytes of the first chunk
// alone do not add up to its checksum.
TEST(ParHeaderTest, APaRLongerThanOneReadChunkIsJudgedWhole) {
  std::vector<uint8_t> par = comb1x2::EncodePar(1, 8, 0, 1, std::vector<uint32_t>(1, 0));
  par.resize(65530, 0x37);
  comb1x2::SealParChecksum(par);
  const uint32_t size = static_cast<uint32_t>(par.size());
  EXPECT_EQ(TestParHeader(par, size).fault, CombinationFault::kNone);
  EXPECT_EQ(TestParHeader(Bytes(par).first(65520), size).fault, CombinationFault::kParChecksum);
}

TEST(ExcludedCount, EToEPlusSevenWithoutA16BitWrap) {
  EXPECT_TRUE(ExcludedCountFits(10, 10));
  EXPECT_TRUE(ExcludedCountFits(17, 10));
  EXPECT_FALSE(ExcludedCountFits(9, 10));
  EXPECT_FALSE(ExcludedCountFits(18, 10));
  EXPECT_TRUE(ExcludedCountFits(65535 + 7, 65535));  // E + 7 does not wrap to 6
  EXPECT_FALSE(ExcludedCountFits(65536 + 10, 10));   // nor does a count past 65,535
}

}  // namespace
}  // namespace scrutiny
