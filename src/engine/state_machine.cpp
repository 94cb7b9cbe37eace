/*
 * Resolves an event code to a handler by scanning the current state's list.
 */
#include "engine/state_machine.h"

namespace engine {

Handler FindHandler(const StateMachine& machine, EventCode code) {
  if (machine.states == nullptr) return nullptr;
  // The table carries no length, so each earlier entry is checked first: state 5 of a three-state
  // table stops at s = 3.
  for (uint16_t s = 0; s < machine.state; ++s)
    if (machine.states[s] == nullptr) return nullptr;
  const EventPair* list = machine.states[machine.state];
  if (list == nullptr) return nullptr;
  const Handler default_handler = list[0].handler;
  for (const EventPair* pair = list; pair->code != kEndOfList; ++pair)
    if (pair->code == code) return pair->handler;
  return default_handler;
}

}  // namespace engine
