#include "engine/dispatcher.h"

#include <vector>

#include "engine/event_queue.h"
#include "engine/hot_keys.h"
#include "pc/front_end.h"
#include "pc/held_keys.h"
#include "pc/keyboard.h"

namespace engine {
namespace {

std::vector<StateMachine*> objects;

}  // namespace

void SetObjectTable(std::span<StateMachine* const> table) {
  // Only the pointers are copied, so the objects must outlive their use here.
  objects.assign(table.begin(), table.end());
}

StateMachine* ObjectOf(ObjectId id) {
  if (id % 4 != 0 || id / 4 >= objects.size()) return nullptr;
  return objects[id / 4];
}

void PollKeyboard() {
  // Keys that arrived together are handed to the poll one per halt: it sees the buffer alone.
  const pc::keyboard::PollLooks poll_looks;
  const auto key = pc::keyboard::PeekKey();
  if (!key) return;
  PostEvent(KeyCodeOf(*key), kFocusObject);
  while (pc::keyboard::PeekKey()) pc::keyboard::ReadKey();
}

void DispatchOneEvent() {
  const Event event = TakeEvent();
  const StateMachine* target = ObjectOf(event.target);
  // Hot keys come first and work even when the target is unknown.
  if (RunHotKey(event.code)) return;
  if (target == nullptr) return;
  if (const Handler handler = FindHandler(*target, event.code)) handler(event.code);
}

void Dispatcher() {
  for (;;) {
    if (QueueEmpty()) {
      PollKeyboard();
      // Halting where the PC would spin: the poll found nothing, so nothing can happen before
      // the next key or tick.
      if (QueueEmpty()) pc::TheFrontEnd().Halt();
      continue;
    }
    DispatchOneEvent();
  }
}

void ResetDispatcher() { objects.clear(); }

}  // namespace engine
