#include <gtest/gtest.h>

#include "engine/event_queue.h"
#include "pc/interrupts.h"
#include "support/fresh_program.h"

namespace {

using testing_support::FreshProgram;

class EventQueueTest : public FreshProgram {};

TEST_F(EventQueueTest, DeliversInPostingOrderAcrossTheWrap) {
  // Move both positions to 250, then post ten events so the write position wraps past 255
  // while the read position has not.
  for (int i = 0; i < 250; ++i) engine::PostEvent(0x1000, 0);
  for (int i = 0; i < 250; ++i) engine::TakeEvent();
  ASSERT_EQ(engine::QueueWritePosition(), 250);
  for (uint16_t i = 0; i < 10; ++i) engine::PostEvent(static_cast<uint16_t>(0x3000 + i), 4);
  EXPECT_EQ(engine::QueueWritePosition(), 4);  // 255 is followed by 0
  EXPECT_EQ(engine::QueueReadPosition(), 250);
  for (uint16_t i = 0; i < 10; ++i) {
    ASSERT_FALSE(engine::QueueEmpty());
    const engine::Event e = engine::TakeEvent();
    EXPECT_EQ(e.code, 0x3000 + i);
    EXPECT_EQ(e.target, 4);
  }
  EXPECT_TRUE(engine::QueueEmpty());
}

// The tick routine of this test records the queue as an interrupt would see it.
uint8_t write_position_seen_by_tick = 0xAA;
void RecordQueueOnTick(pc::Registers&) {
  write_position_seen_by_tick = engine::QueueWritePosition();
}
void RaiseTickNow() { pc::RaiseTimerTick(); }

TEST_F(EventQueueTest, TickWhileMaskedRunsOnlyAfterThePositionAdvanced) {
  pc::WriteVector(pc::kTimerVector, pc::RegisterRoutine(RecordQueueOnTick));
  write_position_seen_by_tick = 0xAA;
  // The tick falls inside PostEvent's masked section, before the slot is written.
  pc::AtNextMask(RaiseTickNow);
  engine::PostEvent(engine::EV_START, 0);
  EXPECT_EQ(write_position_seen_by_tick, 1);
  EXPECT_EQ(pc::TimerTicksDelivered(), 1u);
  EXPECT_EQ(engine::TakeEvent().code, engine::EV_START);
}

}  // namespace
