/*
 * Checks the PAR reading and checksum functions and the column file size rules on byte vectors and
 * headers built in memory, so no file is opened. The cases sit on the edges: a file one byte too
 * short for a field, a table ending exactly at the file's end, sums that pass 16 or 32 bits.
 * Expected values are written out by hand, so a change to the format's arithmetic shows here
 * directly.
 */
#include "scrutiny/core/combination_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace scrutiny {
namespace {

TEST(ParFormatType, IsZeroForASixByteFileAndTheTypeWordOtherwise) {
  struct Case {
    size_t size;
    std::optional<uint16_t> type;
  };
  const Case cases[] = {{0, std::nullopt}, {5, std::nullopt}, {6, 0},
                        {7, std::nullopt}, {8, 0x0201},       {14, 0x0201}};
  for (const Case& c : cases) {
    std::vector<uint8_t> par(c.size, 0);
    if (c.size >= 8) par[6] = 0x01, par[7] = 0x02;
    EXPECT_EQ(FormatTypeOfPar(par), c.type) << "PAR of " << c.size << " bytes";
  }
}

TEST(ParHeader, Type1FieldsAreReadOnlyWhenTheFileHoldsThem) {
  // The checksum is the dword at byte 8 and the table offset the word at byte 12, so both are held
  // only from 14 bytes on.
  std::vector<uint8_t> par = {3, 0, 0x10, 0, 7, 0, 1, 0, 0x44, 0x33, 0x22, 0x11, 14};
  auto header = ReadParHeader(par);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->file_count, 3);
  EXPECT_EQ(header->last_file_bytes, 16);
  EXPECT_EQ(header->excluded, 7);
  EXPECT_EQ(header->type, 1);
  EXPECT_EQ(header->par_checksum, 0u);  // 13 bytes: the type-1 fields were not read
  par.push_back(0);
  header = ReadParHeader(par);
  EXPECT_EQ(header->par_checksum, 0x11223344u);
  EXPECT_EQ(header->checksum_table_offset, 14);
}

TEST(ChecksumTable, MustLieWhollyInTheFile) {
  ParHeader header;
  header.file_count = 2;
  header.checksum_table_offset = 14;
  // Two entries of 4 bytes from offset 14 end at 14 + 8 = 22, so 22 bytes are just enough.
  EXPECT_TRUE(ChecksumTableInside(header, 22));
  EXPECT_FALSE(ChecksumTableInside(header, 21));
  header.checksum_table_offset = 0xFFFF;  // no 16-bit wrap brings it back inside
  EXPECT_FALSE(ChecksumTableInside(header, 0xFFFF));
}

TEST(ParChecksum, CountsZeroWordsAsTheSubstituteAndTheFieldAsZero) {
  // Words: 0x0001, 0x0000, 0x0000, 0x0001, [field], [field], 0x0203 and an odd byte left out.
  const std::vector<uint8_t> par = {1, 0, 0, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 2, 9};
  // The field's words hold 0xFFFF but count as zero, so each adds 0x5A5A like the two real zero
  // words.
  const uint32_t expected = 1 + 0x5A5A + 0x5A5A + 1 + 0x5A5A + 0x5A5A + 0x0203;
  EXPECT_EQ(ParChecksum(par, static_cast<uint32_t>(par.size())), expected);
}

TEST(ParChecksum, CoversTheLow16BitsOfTheSizeAndNothingBeyondTheLoadedBytes) {
  const std::vector<uint8_t> par(20, 0x01);  // every word 0x0101
  const uint32_t field = 2 * 0x5A5A;
  // Eight bytes stop before the checksum field at byte 8, so no substitute enters the sum.
  EXPECT_EQ(ParChecksum(par, 65536 + 8), 4u * 0x0101);      // 8 mod 65,536: four words
  EXPECT_EQ(ParChecksum(par, 65535), 8u * 0x0101 + field);  // clamped to the ten words held
  EXPECT_EQ(ParChecksum(par, 0), 0u);
}

TEST(FileChecksum, AddsTheAddendAndWeighsByTheFilePosition) {
  EXPECT_EQ(FileChecksum(0, 0), 0x31583231u);
  EXPECT_EQ(FileChecksum(1, 2), 3u * 0x31583232u);  // mod 2^32
  // The sum wraps to the addend less one, then is multiplied by position 0 + 1.
  EXPECT_EQ(FileChecksum(0xFFFFFFFFu, 0), 0x31583230u);
}

TEST(ColumnFileSizes, FullFilesBeforeTheLastAndLToLPlus28AtTheEnd) {
  ParHeader header;
  header.file_count = 2;
  header.last_file_bytes = 400;
  EXPECT_TRUE(ColumnFileSizeFits(65280, 0, header));
  EXPECT_FALSE(ColumnFileSizeFits(65284, 0, header));
  EXPECT_FALSE(ColumnFileSizeFits(400, 0, header));
  EXPECT_TRUE(ColumnFileSizeFits(400, 1, header));
  EXPECT_TRUE(ColumnFileSizeFits(428, 1, header));
  EXPECT_FALSE(ColumnFileSizeFits(432, 1, header));
  EXPECT_FALSE(ColumnFileSizeFits(396, 1, header));
  // The count comes from the header, not from a file's size: 65280 / 4, and L / 4 for the last.
  EXPECT_EQ(ColumnsOfFile(0, header), 16320u);
  EXPECT_EQ(ColumnsOfFile(1, header), 100u);
}

}  // namespace
}  // namespace scrutiny
