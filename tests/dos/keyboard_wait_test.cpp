/*
 * Checks the blocking key wait and the call that drains the keyboard buffer against a simulated
 * PC. Keys pressed directly are in the buffer before the wait begins, while scripted steps arrive
 * only once the code under test halts.
 */
#include "dos/keyboard_wait.h"

#include <gtest/gtest.h>

#include "engine/events.h"
#include "pc/keyboard.h"
#include "pc/sim/simulated_pc.h"
#include "support/fresh_program.h"

namespace {

using namespace pc::sim;

class KeyboardWaitTest : public testing_support::FreshProgram {};

TEST_F(KeyboardWaitTest, KeysTypedBeforeTheWaitAreDiscarded) {
  pc::keyboard::PressKey(KeyWordOf('a'));
  pc::keyboard::PressKey(KeyWordOf('b'));
  pc_.Script({Key(engine::KEY_F1)});
  EXPECT_EQ(dos::WaitKey(), engine::KEY_F1);
}

TEST_F(KeyboardWaitTest, OfKeysArrivingTogetherTheLastAnswers) {
  pc_.Script({Keys({'1', engine::KEY_ENTER, 'x'})});
  // All three keys arrive in one step, so the wait must drain the buffer and keep 'x', the newest.
  EXPECT_EQ(dos::WaitKey(), 'x');
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 0);
}

TEST_F(KeyboardWaitTest, TicksDoNotEndTheWait) {
  pc_.Script({Tick(), Tick(), Key(engine::KEY_ENTER)});
  EXPECT_EQ(dos::WaitKey(), engine::KEY_ENTER);
  // One halt per scripted step: two ticks, then the key.
  EXPECT_EQ(pc_.Halts(), 3);
}

TEST_F(KeyboardWaitTest, TakeLastKeyOfAnEmptyBufferIsZero) {
  EXPECT_EQ(dos::TakeLastKey(), 0);
  pc::keyboard::PressKey(KeyWordOf(engine::KEY_F1));
  pc::keyboard::PressKey(KeyWordOf(engine::KEY_ENTER));
  EXPECT_EQ(dos::TakeLastKey(), engine::KEY_ENTER);
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 0);
}

}  // namespace
