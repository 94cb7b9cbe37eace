#include "pc/host/host_front_end.h"

#include <chrono>
#include <thread>

#include "pc/held_keys.h"
#include "pc/host/display.h"
#include "pc/termination.h"

namespace pc::host {

void HostFrontEnd::Interrupt() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++interrupts_;
  }
  interrupted_.notify_all();
}

void HostFrontEnd::Halt() {
  EndHereIfRequested();
  // The program has done what the last key or tick asked: the moment to show it.
  display::RequestFrame();
  // A key that came together with earlier ones is the next one typed: it needs no wait.
  if (!keyboard::HandOneOver()) {
    std::unique_lock<std::mutex> lock(mutex_);
    interrupted_.wait(lock, [&] { return interrupts_ != seen_; });
    seen_ = interrupts_;
  }
  EndHereIfRequested();
}

void HostFrontEnd::Delay(uint32_t milliseconds) {
  if (NobodyAtTheTerminal()) return;  // pacing meant for the eye: nobody looks any more
  display::RequestFrame();  // what was drawn before a pause of the program's pacing is seen
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HostFrontEnd::Beep() { display::RequestBell(); }

}  // namespace pc::host
