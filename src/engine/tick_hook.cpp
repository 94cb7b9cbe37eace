#include "engine/tick_hook.h"

#include <atomic>

#include "pc/interrupts.h"

namespace engine {
namespace {

std::atomic<TickCallback> callback{nullptr};
pc::FarPtr previous_vector{};  // Invariant: written only with interrupts masked.
bool installed = false;

// On every tick: the application's callback, then the previous handler, which ends the
// interrupt. Interrupt routines on this PC run under the interrupt lock, which the keyboard also
// takes only for the few instructions of storing a key, so nothing waits on the hook.
void TickHook(pc::Registers& regs) {
  if (const TickCallback c = callback.load(std::memory_order_acquire)) c();
  pc::CallFar(previous_vector, regs);
}

}  // namespace

void SetTickCallback(TickCallback c) { callback.store(c, std::memory_order_release); }

void InstallTickHook() {
  const pc::FarPtr hook = pc::RegisterRoutine(TickHook);
  pc::InterruptsMasked masked;
  previous_vector = pc::ReadVector(pc::kTimerVector);
  pc::WriteVector(pc::kTimerVector, hook);
  installed = true;
}

void RemoveTickHook() {
  pc::InterruptsMasked masked;
  if (!installed) return;
  pc::WriteVector(pc::kTimerVector, previous_vector);
  installed = false;
}

void ResetTickHook() {
  pc::InterruptsMasked masked;
  callback.store(nullptr);
  previous_vector = {};
  installed = false;
}

}  // namespace engine
