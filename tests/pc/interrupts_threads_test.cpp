// The interrupt lock between a timer on its own thread and the foreground, as on the host PC.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pc/interrupts.h"
#include "pc/memory.h"
#include "support/fresh_program.h"

namespace {

// Written by the foreground only with interrupts masked; read by the tick routine.
int first_half = 0;
int second_half = 0;
// The counters are atomic because the tick routine adds to them on the timer's thread while the
// foreground polls ticks_seen unmasked.
std::atomic<int> torn_reads{0};
std::atomic<int> ticks_seen{0};

void CheckPairOnTick(pc::Registers&) {
  // A tick let in between the two stores of pass 7 would find 7 and 6 here and count as torn.
  if (first_half != second_half) torn_reads.fetch_add(1);
  ticks_seen.fetch_add(1);
}

class InterruptThreadsTest : public testing_support::FreshProgram {};

TEST_F(InterruptThreadsTest, ATimerThreadNeverRunsInsideAMaskedSection) {
  first_half = second_half = 0;
  torn_reads = 0;
  ticks_seen = 0;
  pc::WriteVector(pc::kTimerVector, pc::RegisterRoutine(CheckPairOnTick));
  std::atomic<bool> stop{false};
  std::thread timer([&] {
    while (!stop.load()) pc::RaiseTimerTick();
  });
  for (int i = 1; i <= 20000; ++i) {
    pc::InterruptsMasked masked;
    first_half = i;
    // Keeps the compiler from reordering the two stores; ordering between the threads is left to
    // the mask.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    second_half = i;
  }
  while (ticks_seen.load() < 10) std::this_thread::yield();
  // At least ten ticks have run by now, so a torn count of zero cannot come from a routine that
  // never ran.
  stop = true;
  timer.join();
  EXPECT_EQ(torn_reads.load(), 0);
}

TEST_F(InterruptThreadsTest, VideoMemoryCanBeReadWhileItIsWritten) {
  std::atomic<bool> stop{false};
  std::thread renderer([&] {
    uint8_t page[4000];
    while (!stop.load()) pc::SnapshotVideo(pc::kColourSegment, 0, page);
  });
  for (int round = 0; round < 200; ++round)
    for (uint16_t i = 0; i < 4000; i += 2) pc::PokeWord({0xB800, i}, uint16_t(0x1E00 | round));
  stop = true;
  renderer.join();
  uint8_t page[4000];
  pc::SnapshotVideo(pc::kColourSegment, 0, page);
  // The last round stores 0x1E00 | 199 low byte first, so 199 comes before 0x1E.
  EXPECT_EQ(page[0], 199);
  EXPECT_EQ(page[1], 0x1E);
}

}  // namespace
