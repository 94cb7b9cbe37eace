#pragma once
// The one seam of the PC: what differs between the host (a real terminal, a real clock) and the
// simulated PC of the tests (a script of keys and ticks). Everything else of the PC is one core.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/memory.h"

namespace pc {

// A program that DOS has found and is about to load and run (4Bh): what a front end needs to
// start it. The PC has already checked the path, the memory and the handles.
struct ChildRequest {
  std::string dos_path;                  // CP850, as the program named it
  std::string host_path;                 // the file on the host it stands for
  std::string command_tail;              // the tail's text, CP850, without length byte and CR
  std::vector<std::string> arguments;    // the tail split at blanks, UTF-8: none for blanks only
  bool inherits_environment = true;      // environment segment 0
  std::vector<std::string> environment;  // otherwise the block's "NAME=value" strings, UTF-8
  FarPtr parameter_block{};              // where DOS read all this (ES:BX)
};

// What came of it: error 0 when the child ran (its exit code beside), else the DOS error.
struct ExecReply {
  uint16_t error = 0;
  uint8_t exit_code = 0;
};

// A DOS call at its entry: the function (AH) and the file it works on as the program named it
// (CP850): the path of a call on a path (3Ch, 3Dh, 41h, 4Bh, 56h: its first), the file a
// handle call's handle was opened on; empty for other calls and for the devices.
struct DosCall {
  uint8_t function = 0;
  std::string_view file;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // The CPU's HLT: returns once a key or a timer tick has arrived (or, on the simulated PC, once
  // the script's next step has run). Called where the program waits for the keyboard.
  virtual void Halt() = 0;

  // Called at the entry of every DOS function. A simulated PC runs the script steps that wait for
  // a DOS call here, and may answer with a DOS error code that the call then fails with,
  // untouched (fault injection).
  virtual std::optional<uint16_t> BeforeDosCall(const DosCall& call) = 0;

  // A pause of the program's own pacing (the closing effect). The simulated PC skips it.
  virtual void Delay(uint32_t milliseconds) = 0;

  // The speaker: the BEL character written through DOS, a key dropped from a full buffer.
  virtual void Beep() = 0;

  // Runs the child and waits for it to end. The host gives the terminal to the child meanwhile;
  // the simulated PC records the request and answers what the test says.
  virtual ExecReply RunChild(const ChildRequest& request) = 0;

  // Puts what DOS wrote to the host file or folder on the disk (fsync): false, with errno, when
  // the host says it could not. The simulated PC skips it, as it skips delays.
  virtual bool SyncToDisk(int host_fd);

  // The program starts (true) or ends (false) a wait for one fresh key: keys that arrive together
  // meanwhile count as waiting at one poll (pc/held_keys.h). Both front ends hold keys back alike.
  virtual void AwaitFreshKey(bool awaits);
};

// The front end the PC runs with; there is always one (a quiet default until one is installed).
FrontEnd& TheFrontEnd();
void InstallFrontEnd(FrontEnd* front_end);  // nullptr puts the quiet default back

}  // namespace pc
