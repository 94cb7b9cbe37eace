#include "pc/memory.h"

#include <gtest/gtest.h>

#include "support/fresh_program.h"

namespace {

class PcMemoryTest : public testing_support::FreshProgram {};

TEST_F(PcMemoryTest, OnlyRamAndTheVideoWindowsHoldWhatIsWritten) {
  struct Case {
    pc::FarPtr at;
    bool holds;
  };
  const Case cases[] = {
      {{0x0000, 0x0000}, true},  {{0x9FFF, 0x000F}, true},  // the last byte of 640 KB
      {{0xA000, 0x0000}, false}, {{0xB000, 0x0FFF}, true},  // the monochrome window's end
      {{0xB000, 0x1000}, false}, {{0xB800, 0x0000}, true},
      {{0xB800, 0x7FFF}, true},  {{0xB800, 0x8000}, false},  // past the eighth colour page
      {{0xFFFF, 0xFFFF}, false},
  };
  for (const Case& c : cases) {
    pc::PokeByte(c.at, 0x5A);
    EXPECT_EQ(pc::PeekByte(c.at) == 0x5A, c.holds)
        << std::hex << c.at.segment << ":" << c.at.offset;
  }
}

TEST_F(PcMemoryTest, RamSpansNeverReachBeyondConventionalMemory) {
  EXPECT_EQ(pc::RamSpan({0x9FFF, 0}, 16).size(), 16u);
  EXPECT_TRUE(pc::RamSpan({0x9FFF, 0}, 17).empty());
  EXPECT_TRUE(pc::RamSpan({0xB800, 0}, 2).empty());
}

TEST_F(PcMemoryTest, WordsAreLittleEndianAndCopiesCrossIntoVideo) {
  pc::PokeWord({0x2000, 0}, 0x1234);
  EXPECT_EQ(pc::PeekByte({0x2000, 0}), 0x34);
  const uint8_t bytes[] = {1, 2, 3, 4};
  pc::CopyToPc({0xB800, 3998}, bytes);  // the last two land outside the window... of page 0
  uint8_t back[4] = {};
  pc::CopyFromPc(back, {0xB800, 3998});
  EXPECT_EQ(back[3], 4);  // page 1 is video memory too
  pc::CopyToPc({0xB800, 0x7FFE}, bytes);
  pc::CopyFromPc(back, {0xB800, 0x7FFE});
  EXPECT_EQ(back[1], 2);
  EXPECT_EQ(back[2], 0xFF);  // beyond the window nothing answers
}

}  // namespace
