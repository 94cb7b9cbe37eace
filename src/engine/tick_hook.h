#pragma once
// The engine's routine on the user timer interrupt (INT 1Ch).
namespace engine {

using TickCallback = void (*)();

// The application's routine called on every tick. It runs in interrupt context: it may only
// touch memory (video memory and its own variables), never call DOS.
void SetTickCallback(TickCallback callback);

// Saves the current INT 1Ch vector and, with interrupts masked, points it at the hook.
void InstallTickHook();
// With interrupts masked, writes the saved vector back. Does nothing when not installed.
void RemoveTickHook();

void ResetTickHook();

}  // namespace engine
