/*
 * Exercises DOS memory allocation and release on the simulated PC, and the status variable these
 * calls report through. Requests in bytes become 16-byte paragraphs, and a block is known by its
 * segment.
 */
#include "dos/memory_blocks.h"

#include <gtest/gtest.h>

#include "dos/result_status.h"
#include "pc/dos_memory.h"
#include "support/fresh_program.h"

namespace {

class MemoryBlocksTest : public testing_support::FreshProgram {};

TEST_F(MemoryBlocksTest, BytesAreRoundedUpToParagraphs) {
  struct Case {
    uint16_t bytes;
    uint16_t paragraphs;
  };
  // 65535 is the case where rounding up in 16 bits would wrap: 65535 + 15 is 65550, which gives
  // 4096 paragraphs, but cut to 16 bits it is 14 and gives 0.
  const Case cases[] = {{1, 1}, {16, 1}, {17, 2}, {4000, 250}, {1024, 64}, {65535, 4096}};
  for (const Case& c : cases) {
    pc::FarPtr block{};
    ASSERT_TRUE(dos::AllocateBytes(c.bytes, block)) << c.bytes;
    EXPECT_EQ(block.offset, 0);
    EXPECT_EQ(pc::dos::BlockParagraphs(block.segment), c.paragraphs) << c.bytes;
    dos::FreeBlock(block.segment);
    EXPECT_EQ(dos::ResultStatus, 0);
  }
}

TEST_F(MemoryBlocksTest, FreeingSegmentZeroReportsFailureWithoutAskingDos) {
  dos::ResultStatus = 0;
  dos::FreeBlock(0);
  EXPECT_EQ(dos::ResultStatus, 1);
  EXPECT_EQ(pc_.DosCalls(0x49), 0);
  dos::FreeBlock(0x1234);  // not a block: DOS refuses
  EXPECT_EQ(dos::ResultStatus, 1);
}

TEST_F(MemoryBlocksTest, FailuresReportAsEachAllocationDoes) {
  Boot([] {
    pc::MachineConfig small = testing_support::TestMachine();
    small.arena_end = 0x2010;  // 15 paragraphs free
    return small;
  }());
  // 7 is neither the success value 0 nor the failure value 1, so any write to the status would
  // show.
  dos::ResultStatus = 7;
  pc::FarPtr block{0x1111, 0x2222};
  EXPECT_FALSE(dos::AllocateBytes(1000, block));
  EXPECT_EQ(dos::ResultStatus, 7);  // AllocateBytes leaves it as it was
  EXPECT_EQ(dos::AllocateParagraphs(100), 0);
  EXPECT_EQ(dos::ResultStatus, 1);
  // Takes exactly the 15 free paragraphs, and success replaces the 1 left by the failed call.
  const uint16_t segment = dos::AllocateParagraphs(15);
  EXPECT_NE(segment, 0);
  EXPECT_EQ(dos::ResultStatus, 0);
}

}  // namespace
