#pragma once
// Objects as table-driven state machines.
//
// Each state has an event list: (code, handler) pairs, the first being (kDefaultCode 0x0000, the
// default handler), ended by a pair with code kEndOfList 0xFFFF. An object's state table lists its
// states' event lists in state order, ended by nullptr. Write them as constexpr tables so they
// read as state tables, and name the states (the index into the state table) beside them:
//
//   constexpr EventPair kRunning[] = {
//       {kDefaultCode, Beep}, {EV_START, OnStart}, {KEY_F1, OnHelp}, {kEndOfList, nullptr}};
#include <cstdint>

#include "engine/events.h"

namespace engine {

using Handler = void (*)(EventCode code);

// The code of a state's first pair, whose handler takes every code the list does not name.
inline constexpr EventCode kDefaultCode = 0x0000;
inline constexpr EventCode kEndOfList = 0xFFFF;

struct EventPair {
  EventCode code;
  Handler handler;
};

struct StateMachine {
  uint16_t state = 0;                        // written directly by the object's handlers
  const EventPair* const* states = nullptr;  // per state its event list; nullptr ends the table
};

// The handler that a state binds to a code: the first pair naming the code (the first pair takes
// part, so code 0 finds the default), else the state's default handler. A state beyond the table
// has no handler.
Handler FindHandler(const StateMachine& machine, EventCode code);

}  // namespace engine
