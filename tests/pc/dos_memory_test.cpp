/*
 * Checks the DOS memory calls on a simulated arena: where AllocateMemory places blocks, what
 * FreeMemory accepts, and what the usage counters report afterwards. Sizes and addresses are in
 * 16-byte paragraphs, and the tests expect exact segments, so they need the arena in its starting
 * state.
 */
#include "pc/dos_memory.h"

#include <gtest/gtest.h>

#include "support/fresh_program.h"

namespace {

using namespace pc::dos;

class DosMemoryTest : public testing_support::FreshProgram {};

TEST_F(DosMemoryTest, AFreshArenaHas512KbBehindOneHeader) {
  // 512 KB is 0x8000 paragraphs; the one header takes a paragraph, which leaves 0x7FFF.
  EXPECT_EQ(LargestFreeBlock(), 0x7FFF);
  const AllocateReply all = AllocateMemory(0xFFFF);
  EXPECT_TRUE(all.carry);
  EXPECT_EQ(all.ax, kInsufficientMemory);
  EXPECT_EQ(all.largest_free, 0x7FFF);
}

TEST_F(DosMemoryTest, FirstFitReusesTheFirstHoleBigEnough) {
  const uint16_t a = AllocateMemory(10).ax;
  const uint16_t b = AllocateMemory(10).ax;
  const uint16_t c = AllocateMemory(10).ax;
  EXPECT_EQ(a, 0x2001);
  EXPECT_EQ(b, a + 11);  // each block has its header paragraph in front
  ASSERT_TRUE(FreeMemory(b).ok());
  EXPECT_EQ(AllocateMemory(20).ax, c + 11);  // the hole of 10 is too small
  EXPECT_EQ(AllocateMemory(5).ax, b);
  // In use are a, c, the block of 20 and the block of 5 now in b's hole.
  EXPECT_EQ(ArenaBlocksInUse(), 4);
}

TEST_F(DosMemoryTest, FreedNeighboursMergeBackToTheWholeArena) {
  const uint32_t used_before = ArenaUsedParagraphs();
  const uint16_t a = AllocateMemory(100).ax;
  const uint16_t b = AllocateMemory(200).ax;
  const uint16_t c = AllocateMemory(300).ax;
  // The middle block goes first, so a must merge with the hole after it and c with the hole before
  // it.
  for (uint16_t s : {b, a, c}) ASSERT_TRUE(FreeMemory(s).ok());
  EXPECT_EQ(ArenaUsedParagraphs(), used_before);
  EXPECT_EQ(LargestFreeBlock(), 0x7FFF);
}

TEST_F(DosMemoryTest, FreeingWhatIsNotABlockIsRefused) {
  const uint16_t a = AllocateMemory(4).ax;
  EXPECT_EQ(FreeMemory(a + 1).ax, kInvalidBlock);
  EXPECT_TRUE(FreeMemory(a).ok());
  EXPECT_EQ(FreeMemory(a).ax, kInvalidBlock);  // twice
}

}  // namespace
