/*
 * Runs the program's start and end on a simulated PC and checks what they do to the machine: timer
 * vector, blinking, video page, screen and cursor. The fixture first plants its own timer handler
 * and a recognisable cursor, so each test can tell what was taken over and what was given back. A
 * Stop step cuts a run with the program still set up, while an Escape lets it close down. The
 * geometry of the closing effect is checked apart, as a plain function.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "engine/events.h"
#include "engine/tick_hook.h"
#include "pc/bios_data.h"
#include "pc/interrupts.h"
#include "pc/sim/simulated_pc.h"
#include "pc/video_bios.h"
#include "support/fresh_program.h"

namespace {

using namespace pc::sim;

int ticks_at_previous_handler = 0;
void PreviousTimerHandler(pc::Registers&) { ++ticks_at_previous_handler; }
int callback_ticks = 0;
void CountingCallback() { ++callback_ticks; }

class StartupTest : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    ticks_at_previous_handler = 0;
    callback_ticks = 0;
    // Registering the handler gives it a far address that fits in the vector table; the tests
    // compare the vector with it to see whose handler is in place.
    previous_ = pc::RegisterRoutine(PreviousTimerHandler);
    pc::WriteVector(pc::kTimerVector, previous_);
    pc::video::SetCursorShape(0x0D0E);
    pc::video::SetCursorPosition(0, 33, 7);
  }
  pc::FarPtr previous_;
};

TEST_F(StartupTest, TheTickHookIsLiveFromTheFirstEventAndChainsToThePreviousHandler) {
  pc_.Script({Tick(), Tick(), Stop()});
  EXPECT_FALSE(Run(app::Start));
  // Stop cuts the run before any shutdown, so the program's own hook must still be in the vector,
  // and both ticks must have passed through it to the handler planted by SetUp.
  EXPECT_NE(pc::ReadVector(pc::kTimerVector), previous_);
  EXPECT_EQ(ticks_at_previous_handler, 2);
}

TEST_F(StartupTest, StartUpSetsBlinkDriveAByteAndPageZero) {
  // These three lines set the opposite of what is expected, so the checks cannot pass on values
  // that were already there.
  pc::PokeByte(pc::kSingleDriveByte, 1);
  pc::video::SetBlink(false);
  pc::video::SelectActivePage(3);
  pc_.Script({Stop()});
  Run(app::Start);
  EXPECT_TRUE(pc::video::BlinkEnabled());
  EXPECT_EQ(pc::PeekByte(pc::kSingleDriveByte), 0);
  EXPECT_EQ(pc::video::ActivePage(), 0);
}

TEST_F(StartupTest, ShutdownLeavesTheMachineAsItWasFound) {
  pc_.Script({Key(engine::KEY_ESC)});
  EXPECT_EQ(Run(app::Start), app::kExitRunFailed) << "a bare folder has no mismatch table";
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(CharacterAt(c, r), ' ') << c << "," << r;
      ASSERT_EQ(AttributeAt(c, r), 0x0F) << c << "," << r;
    }
  const pc::video::CursorState cursor = pc::video::ReadCursor(0);
  EXPECT_EQ(cursor.column, 0);
  EXPECT_EQ(cursor.row, 0);
  // The shape comes back as SetUp left it, but the position does not: it goes from (33, 7) to the
  // top left corner of the blanked screen.
  EXPECT_EQ(cursor.shape, 0x0D0E);
  EXPECT_TRUE(pc::video::BlinkEnabled()) << "the blinking of the start stays on";
  EXPECT_EQ(pc::ReadVector(pc::kTimerVector), previous_);
  // After the end the previous handler runs on every tick again, and the hook does not.
  engine::SetTickCallback(CountingCallback);
  pc::RaiseTimerTick();
  EXPECT_EQ(callback_ticks, 0);
  EXPECT_EQ(ticks_at_previous_handler, 1);
}

TEST_F(StartupTest, TheClosingEffectIsPacedThroughThePcDelay) {
  pc_.Script({Key(engine::KEY_ESC)});
  Run(app::Start);
  // About half a second in all, which the simulated PC skips.
  EXPECT_GE(pc_.DelayedMilliseconds(), 400u);
  EXPECT_LE(pc_.DelayedMilliseconds(), 600u);
}

TEST(ExitEffectGeometry, GrowsFromTheCentreToTheWholeScreen) {
  struct Case {
    uint8_t width, left, top, height;
  };
  // Height is width * 25 / 80 in whole numbers, at least 1, and the box is centred on (40, 12).
  // Width 16 gives height 5, left 40 - 8 = 32 and top 12 - 2 = 10.
  const Case cases[] = {
      {1, 40, 12, 1},  // 25 / 80 is 0, raised to 1
      {2, 39, 12, 1}, {4, 38, 12, 1}, {16, 32, 10, 5},
      {79, 1, 0, 24}, {80, 0, 0, 25},  // the last step covers the screen from (0, 0)
  };
  for (const Case& c : cases) {
    const app::ExitEffectStep s = app::ExitEffectGeometry(c.width);
    // The cast prints the width as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(s.left, c.left) << "width " << int(c.width);
    EXPECT_EQ(s.top, c.top) << "width " << int(c.width);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height) << "width " << int(c.width);
  }
}

}  // namespace
