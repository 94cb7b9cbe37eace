#include "pc/termination.h"

#include <atomic>

#include "pc/dos_process.h"

namespace pc {
namespace {

std::atomic<bool> requested{false};
std::atomic<OrderlyEndRoutine> ending_path{nullptr};
// Only the program's own thread runs the ending path, so this needs no atomic; it keeps a halt
// inside the ending path from starting it again.
bool ending = false;

}  // namespace

void RequestOrderlyEnd() { requested.store(true); }
bool OrderlyEndRequested() { return requested.load(); }
bool NobodyAtTheTerminal() { return requested.load(); }

void SetOrderlyEndRoutine(OrderlyEndRoutine routine) { ending_path.store(routine); }

void EndHereIfRequested() {
  if (ending || !requested.load()) return;
  ending = true;
  if (const OrderlyEndRoutine routine = ending_path.load()) routine();
  dos::Terminate(0);
}

void ResetTermination() {
  requested.store(false);
  ending_path.store(nullptr);
  ending = false;
}

}  // namespace pc
