#pragma once
// The signals by which a user or the system ends the tool from outside: SIGINT (Ctrl+C),
// SIGTERM and SIGHUP (the terminal closed). A build must not end halfway through changing a
// folder, so while it works it notes them and asks between steps, and while it puts the new
// files in place it holds them back until the folder is whole again.
namespace comb1x2 {

// While it lives, the three signals only note themselves; the dispositions before it come back
// at its end.
struct InterruptWatch {
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  // The last of the signals that arrived, or 0.
  int Received() const;
};

// While it lives, the three signals wait (blocked in this thread); they arrive at its end.
struct HeldSignals {
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

// Ends the process by that signal, as if it had not been caught, so that whoever started the
// tool sees it was interrupted.
[[noreturn]] void EndBySignal(int signal);

}  // namespace comb1x2
