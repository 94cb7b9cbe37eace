#pragma once
// The one seam of the PC: what differs between the host (a real terminal, a real clock) and the
// simulated PC of the tests (a script of keys and ticks). Everything else of the PC is one core.
#include <cstdint>
#include <optional>

namespace pc {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // The CPU's HLT: returns once a key or a timer tick has arrived (or, on the simulated PC, once
  // the script's next step has run). Called where the program waits for the keyboard.
  virtual void Halt() = 0;

  // Called at the entry of every DOS function, with its number (AH). A simulated PC runs the
  // script steps that wait for a DOS call here, and may answer with a DOS error code that the
  // call then fails with, untouched (fault injection).
  virtual std::optional<uint16_t> BeforeDosCall(uint8_t function) = 0;

  // A pause of the program's own pacing (the closing effect). The simulated PC skips it.
  virtual void Delay(uint32_t milliseconds) = 0;

  // The speaker: the BEL character written through DOS, a key dropped from a full buffer.
  virtual void Beep() = 0;
};

// The front end the PC runs with; there is always one (a quiet default until one is installed).
FrontEnd& TheFrontEnd();
void InstallFrontEnd(FrontEnd* front_end);  // nullptr puts the quiet default back

}  // namespace pc
