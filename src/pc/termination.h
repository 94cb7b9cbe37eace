#pragma once
// An end asked for from outside the program: the host's user hung up (SIGHUP) or the system asks
// the process to go (SIGTERM). The program is not cut off where it stands: it ends the orderly
// way at its next halt, through the ending path it installed, so that what a normal end saves is
// saved. From the request on there is nobody to answer: dialogs answer at once, the closing
// effect is skipped and nothing more is drawn.
namespace pc {

// Asks for the orderly end. Only sets a flag: safe on any thread (the host calls it from its
// input thread after a signal) and idempotent.
void RequestOrderlyEnd();
bool OrderlyEndRequested();

// True once an orderly end has been asked for: whoever would wait for a person (a message box,
// a question) answers at once instead (a message box as if a key was pressed, a question as no).
bool NobodyAtTheTerminal();

// The program's ending path, run at the halt after a request. It is expected to end the process
// (DOS terminate); if it returns, the PC terminates with code 0. Until the program installs one,
// the request terminates with code 0 at once.
using OrderlyEndRoutine = void (*)();
void SetOrderlyEndRoutine(OrderlyEndRoutine routine);

// Called by every front end at the entry and the exit of its Halt: runs the ending path once
// when an end has been requested. A halt inside the ending path itself does nothing here.
void EndHereIfRequested();

void ResetTermination();

}  // namespace pc
