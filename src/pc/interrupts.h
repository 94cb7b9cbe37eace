#pragma once
// The interrupt vector table, the routines its vectors point at, and the interrupt flag.
//
// A routine of the program (the tick hook, a critical-error handler) is registered once and gets
// a far address in the ROM area; the vector table in RAM holds such addresses, so the program
// reads and writes vectors exactly as it would on a PC, and the PC calls whatever a vector points
// at.
#include <cstdint>

#include "pc/memory.h"
#include "pc/registers.h"

namespace pc {

using InterruptRoutine = void (*)(Registers&);

// The far address at which the routine can be called; the same routine always gets the same one.
FarPtr RegisterRoutine(InterruptRoutine routine);

// Calls the routine at a far address (a far call or a jump to a previous handler). An address at
// which no routine lives behaves as an IRET.
void CallFar(FarPtr address, Registers& regs);

inline constexpr uint8_t kTimerVector = 0x1C;          // user timer tick, 18.2 times a second
inline constexpr uint8_t kCriticalErrorVector = 0x24;  // DOS critical-error handler

FarPtr VectorAddress(uint8_t vector);  // where the vector lies: 0000:(vector * 4)
FarPtr ReadVector(uint8_t vector);
void WriteVector(uint8_t vector, FarPtr routine);

// Runs the routine that a vector points at.
void CallVector(uint8_t vector, Registers& regs);

// The interrupt flag. While interrupts are masked no interrupt routine runs: a timer tick raised
// meanwhile runs as soon as they are unmasked. Masking nests.
void MaskInterrupts();
void UnmaskInterrupts();
bool InterruptsMaskedHere();  // masked by the calling thread

// "With interrupts masked": CLI at construction, STI at destruction.
class InterruptsMasked {
 public:
  InterruptsMasked() { MaskInterrupts(); }
  ~InterruptsMasked() { UnmaskInterrupts(); }
  InterruptsMasked(const InterruptsMasked&) = delete;
  InterruptsMasked& operator=(const InterruptsMasked&) = delete;
};

// Runs the action once, right after interrupts are next masked (inside the masked section): how
// the simulated PC lets a tick fall while the foreground holds interrupts masked.
void AtNextMask(void (*action)());

// Raised by a front end's timer: calls vector 1Ch now, or when the caller's thread unmasks.
void RaiseTimerTick();

// Runs a hardware-side action (the keyboard controller filling the type-ahead buffer) as an
// interrupt routine would: never while the foreground has interrupts masked.
template <typename Action>
void AsInterrupt(Action&& action);

// The whole interrupt state back to power-on: the vector table filled with the BIOS's own IRET
// routines, no routine of the program registered as a handler.
void ResetInterrupts();

// Timer ticks delivered since the last reset (counted at the PC, for tests and the benchmark).
uint64_t TimerTicksDelivered();

namespace interrupt_detail {
void Lock();
void Unlock();
}  // namespace interrupt_detail

template <typename Action>
void AsInterrupt(Action&& action) {
  interrupt_detail::Lock();
  action();
  interrupt_detail::Unlock();
}

}  // namespace pc
