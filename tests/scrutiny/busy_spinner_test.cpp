/*
 * Lets timer ticks turn the spinner and compares the drawn dial after each one. SetUp registers
 * the callback before it installs the tick hook, then starts the spinner, and from there only
 * RaiseTimerTick moves the hand. TearDown removes the hook again.
 */
#include "scrutiny/busy_spinner.h"

#include <gtest/gtest.h>

#include "engine/tick_hook.h"
#include "pc/interrupts.h"
#include "screen/video.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using testing_support::CellText;

class BusySpinnerTest : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    screen::DetectDisplay();
    screen::ClearPage(0);
    engine::SetTickCallback(scrutiny::TickCallback);
    engine::InstallTickHook();
    screen::SetOrigin(10, 5);
    scrutiny::StartSpinner(5, 2, {0x4A, 0x0F}, 0);
    // The ticks run with another origin than the start did, so the spinner has to keep its own
    // place, (10 + 5, 5 + 2).
    screen::SetOrigin(0, 0);
  }
  void TearDown() override { engine::RemoveTickHook(); }
  // The dial's three middle rows: its box is at (15, 7), 9 x 5.
  std::string Dial() {
    return CellText(16, 8, 7) + "|" + CellText(16, 9, 7) + "|" + CellText(16, 10, 7);
  }
};

TEST_F(BusySpinnerTest, TheHandTurnsOneStepATickAndStopsWhereItWas) {
  EXPECT_EQ(Dial(), "       |   ·   |       ");
  // clang-format off
  const char* turns[] = {
      "   │   |   ·   |       ",
      "    /  |   ·   |       ",
      "       |   ·── |       ",
      "       |   ·   |    \\  ",
      "       |   ·   |   │   ",
      "       |   ·   |  /    ",
      "       | ──·   |       ",
      "  \\    |   ·   |       ",
      "   │   |   ·   |       ",  // a full turn takes eight ticks
  };
  // clang-format on
  for (const char* expected : turns) {
    pc::RaiseTimerTick();
    EXPECT_EQ(Dial(), expected);
  }
  scrutiny::StopSpinner();
  for (int i = 0; i < 3; ++i) pc::RaiseTimerTick();
  // Nine ticks are one full turn and one step, so the hand stands upright again and must stay
  // there.
  EXPECT_EQ(Dial(), turns[8]);
}

TEST_F(BusySpinnerTest, OnlyCharactersAreWrittenAndTheBoxKeepsItsColours) {
  for (int i = 0; i < 3; ++i) pc::RaiseTimerTick();
  // After three ticks the hand points right and covers columns 20 and 21, the two cells just
  // written.
  EXPECT_EQ(pc::sim::AttributeAt(20, 9), 0x4A);
  EXPECT_EQ(pc::sim::AttributeAt(21, 9), 0x4A);
  EXPECT_EQ(CellText(15, 7, 9), "┌───────┐");
}

}  // namespace
