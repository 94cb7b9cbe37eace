#include "dos/memory_message.h"

#include "dialogs/message_box.h"
#include "dos/result_status.h"
#include "pc/text/text.h"

namespace dos {
namespace {

constexpr auto kMemoryError = " ERROR : Fallo en reserva de memoria "_cp850;
constexpr auto kPressAKey = "Pulse una tecla para continuar"_cp850;

// The message box saves the area beneath it in a memory block; when that allocation fails too it
// would show this message again, and again, until the stack ran out. While the message is being
// shown a failed allocation therefore shows nothing.
bool showing = false;

struct ShowingGuard {
  ShowingGuard() { showing = true; }
  ~ShowingGuard() { showing = false; }  // also when the wait is left by the program's end
  ShowingGuard(const ShowingGuard&) = delete;
  ShowingGuard& operator=(const ShowingGuard&) = delete;
};

}  // namespace

// The box's own saving of the area beneath it reports in ResultStatus; the allocation that failed
// reports as it does itself, so the word is kept as it was.
void ShowMemoryMessage() {
  if (showing) return;
  const ShowingGuard guard;
  const uint16_t status = ResultStatus;
  dialogs::MessageBox(dialogs::TwoLines(kMemoryError.data(), kPressAKey.data()));
  ResultStatus = status;
}

}  // namespace dos
