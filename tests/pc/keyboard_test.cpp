/*
 * Checks that the keyboard buffer refuses a key when full, gives keys back in order, and makes a
 * read on an empty buffer wait for the scripted events.
 */
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include "support/fresh_program.h"

namespace {

class BiosKeyboardTest : public testing_support::FreshProgram {};

TEST_F(BiosKeyboardTest, TheBufferHoldsFifteenKeysAndBeepsAtTheSixteenth) {
  for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(pc::keyboard::PressKey(0x1E61 + i));
  EXPECT_FALSE(pc::keyboard::PressKey(0x3062));
  EXPECT_EQ(pc_.Beeps(), 1);
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 15);
  EXPECT_EQ(pc::keyboard::PeekKey(), 0x1E61);  // peeking leaves the key
  for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(pc::keyboard::ReadKey(), 0x1E61 + i);
  EXPECT_FALSE(pc::keyboard::PeekKey().has_value());
}

TEST_F(BiosKeyboardTest, ReadingAnEmptyBufferHaltsUntilAKeyArrives) {
  pc_.Script({pc::sim::Tick(), pc::sim::Key(0x000D)});
  EXPECT_EQ(pc::keyboard::ReadKey(), 0x1C0D);
  // The tick ends the first halt without bringing a key, so the read halts again until Enter
  // comes.
  EXPECT_EQ(pc_.Halts(), 2);
}

}  // namespace
