#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/held_keys.h"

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

// Keys held back, the note that the program waits and a wait for a fresh key all belong to the
// machine: a power-on puts them back, so that no case meets keys or a wait of the one before.
TEST_F(BiosKeyboardTest, APowerOnDropsTheHeldKeysAndForgetsTheProgramsWait) {
  const uint16_t bundle[] = {0x1E61, 0x3062, 0x2E63};
  EXPECT_FALSE(pc::keyboard::HandOneOver());  // the program halts at its poll
  pc::keyboard::Arrive(bundle);
  pc::keyboard::AwaitFreshKey(true);
  ASSERT_EQ(pc::keyboard::HeldKeys(), 2u);
  ASSERT_EQ(pc::keyboard::KeysWaiting(), 1);

  pc_.PowerOn(testing_support::TestMachine());
  EXPECT_EQ(pc::keyboard::HeldKeys(), 0u);
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 0);
  EXPECT_FALSE(pc::keyboard::ProgramWaits());
  // Neither waiting at its poll nor for a fresh key: the keys go to the buffer as from a keyboard.
  pc::keyboard::Arrive(bundle);
  EXPECT_EQ(pc::keyboard::HeldKeys(), 0u);
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 3);
}

// The held-back keys are the buffer's tail for INT 16h, beyond its 15 places and without a beep;
// only the engine's poll sees the buffer alone.
TEST_F(BiosKeyboardTest, HeldKeysFollowTheBuffersOwnForEveryReaderButThePoll) {
  EXPECT_FALSE(pc::keyboard::HandOneOver());
  std::vector<uint16_t> paste;
  for (uint16_t i = 0; i < 20; ++i) paste.push_back(0x1E61 + i);
  pc::keyboard::Arrive(paste);
  {
    const pc::keyboard::PollLooks poll;
    EXPECT_EQ(pc::keyboard::ReadKey(), 0x1E61);
    EXPECT_FALSE(pc::keyboard::PeekKey().has_value());
  }
  for (uint16_t i = 1; i < 20; ++i) EXPECT_EQ(pc::keyboard::ReadKey(), 0x1E61 + i);
  EXPECT_FALSE(pc::keyboard::PeekKey().has_value());
  EXPECT_EQ(pc_.Beeps(), 0);
}

// A wait for one key within another's (a message box over a question) leaves the outer one a wait
// for one key when it ends: a bundle then is all in the buffer for the outer wait's look.
TEST_F(BiosKeyboardTest, AWaitForAFreshKeyWithinAnotherLeavesTheOuterOneWaiting) {
  const uint16_t bundle[] = {0x1E61, 0x3062, 0x2E63};
  pc::keyboard::AwaitFreshKey(true);
  pc::keyboard::AwaitFreshKey(true);
  pc::keyboard::AwaitFreshKey(false);
  EXPECT_FALSE(pc::keyboard::HandOneOver());
  pc::keyboard::Arrive(bundle);
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 3);
  EXPECT_EQ(pc::keyboard::HeldKeys(), 0u);
  pc::keyboard::AwaitFreshKey(false);
  while (pc::keyboard::PeekKey()) pc::keyboard::ReadKey();
  EXPECT_FALSE(pc::keyboard::HandOneOver());  // at the poll again: a bundle is held back
  pc::keyboard::Arrive(bundle);
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 1);
  EXPECT_EQ(pc::keyboard::HeldKeys(), 2u);
}

}  // namespace
