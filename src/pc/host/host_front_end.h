#pragma once
// The host's side of the PC's seam: the CPU halts on a condition variable until the timer or the
// keyboard interrupts it, delays are real, the speaker is the terminal's bell.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "pc/front_end.h"

namespace pc::host {

class HostFrontEnd final : public FrontEnd {
 public:
  // An interrupt reached the CPU (a timer tick, a key, a request to end): a halt in progress
  // returns, and so does the next one if none is in progress, so that a key that arrives just
  // before the program halts is never slept over.
  void Interrupt();

  // Returns after an interrupt that came after the previous halt returned, or at once when the
  // keys held back hand one over (pc/held_keys.h). An orderly end that was asked
  // for runs here (see pc/termination.h), before and after the wait.
  void Halt() override;
  std::optional<uint16_t> BeforeDosCall(const DosCall&) override { return std::nullopt; }
  void Delay(uint32_t milliseconds) override;
  void Beep() override;
  // The terminal goes to the child while it runs (pc/host/child_process.h).
  ExecReply RunChild(const ChildRequest& request) override;

 private:
  std::mutex mutex_;
  std::condition_variable interrupted_;
  uint64_t interrupts_ = 0;  // Invariant: guarded by mutex_.
  uint64_t seen_ = 0;        // interrupts_ when the last halt returned
};

}  // namespace pc::host
