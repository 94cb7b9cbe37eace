#include "pc/interrupts.h"

#include <array>
#include <atomic>
#include <mutex>

namespace pc {
namespace {

// Routines live at F000:1000 + 16 * index, in what would be the BIOS ROM.
constexpr uint16_t kRoutineSegment = 0xF000;
constexpr uint16_t kRoutineBase = 0x1000;
constexpr size_t kMaxRoutines = 64;

std::array<std::atomic<InterruptRoutine>, kMaxRoutines> routines{};
std::atomic<size_t> routine_count{0};
std::mutex registration;

// The interrupt lock: held by the foreground while it has interrupts masked and by whoever runs
// an interrupt routine. A tick on another thread waits for it, which is the PC's "runs when
// unmasked". A tick raised on the masking thread itself is counted and run at the unmask.
std::recursive_mutex interrupt_lock;
thread_local int mask_depth = 0;
thread_local int deferred_ticks = 0;
std::atomic<uint64_t> ticks_delivered{0};
std::atomic<void (*)()> at_next_mask{nullptr};

// The BIOS's own handler: an IRET.
void BiosIret(Registers&) {}

void DeliverTick() {
  std::lock_guard<std::recursive_mutex> guard(interrupt_lock);
  Registers regs;
  CallVector(kTimerVector, regs);
  ticks_delivered.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

FarPtr RegisterRoutine(InterruptRoutine routine) {
  std::lock_guard<std::mutex> guard(registration);
  const size_t count = routine_count.load();
  for (size_t i = 0; i < count; ++i)
    if (routines[i].load() == routine)
      return {kRoutineSegment, static_cast<uint16_t>(kRoutineBase + 16 * i)};
  if (count == kMaxRoutines) return {kRoutineSegment, 0};  // never reached: a handful exist
  routines[count].store(routine);
  routine_count.store(count + 1);
  return {kRoutineSegment, static_cast<uint16_t>(kRoutineBase + 16 * count)};
}

void CallFar(FarPtr address, Registers& regs) {
  if (address.segment != kRoutineSegment || address.offset < kRoutineBase) return;
  const size_t delta = address.offset - kRoutineBase;
  if (delta % 16 != 0 || delta / 16 >= routine_count.load()) return;
  if (InterruptRoutine r = routines[delta / 16].load()) r(regs);
}

FarPtr VectorAddress(uint8_t vector) { return {0, static_cast<uint16_t>(vector * 4)}; }

FarPtr ReadVector(uint8_t vector) {
  const FarPtr at = VectorAddress(vector);
  return {PeekWord(Advance(at, 2)), PeekWord(at)};
}

void WriteVector(uint8_t vector, FarPtr routine) {
  const FarPtr at = VectorAddress(vector);
  PokeWord(at, routine.offset);
  PokeWord(Advance(at, 2), routine.segment);
}

void CallVector(uint8_t vector, Registers& regs) { CallFar(ReadVector(vector), regs); }

void MaskInterrupts() {
  interrupt_lock.lock();
  ++mask_depth;
  if (void (*action)() = at_next_mask.exchange(nullptr)) action();
}

void AtNextMask(void (*action)()) { at_next_mask.store(action); }

void UnmaskInterrupts() {
  --mask_depth;
  interrupt_lock.unlock();
  if (mask_depth == 0) {
    while (deferred_ticks > 0) {
      --deferred_ticks;
      DeliverTick();
    }
  }
}

bool InterruptsMaskedHere() { return mask_depth > 0; }

void RaiseTimerTick() {
  if (mask_depth > 0) {
    ++deferred_ticks;
    return;
  }
  DeliverTick();
}

void ResetInterrupts() {
  deferred_ticks = 0;
  at_next_mask.store(nullptr);
  ticks_delivered.store(0);
  const FarPtr iret = RegisterRoutine(BiosIret);
  for (int v = 0; v < 256; ++v) WriteVector(static_cast<uint8_t>(v), iret);
}

uint64_t TimerTicksDelivered() { return ticks_delivered.load(std::memory_order_relaxed); }

namespace interrupt_detail {
void Lock() { interrupt_lock.lock(); }
void Unlock() { interrupt_lock.unlock(); }
}  // namespace interrupt_detail

}  // namespace pc
