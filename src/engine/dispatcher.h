#pragma once
// The dispatcher: the loop that runs the whole program.
#include <span>

#include "engine/events.h"
#include "engine/state_machine.h"

namespace engine {

// The objects, by identifier: identifier i is entry i / 4 (the entries' byte positions in a table
// of four-byte entries). The application sets it at start-up.
void SetObjectTable(std::span<StateMachine* const> objects);
StateMachine* ObjectOf(ObjectId id);

// The object that receives the keys.
inline constexpr ObjectId kFocusObject = 0;

// Takes one key from the BIOS buffer, if any, posts it to the focus object and drops every other
// waiting key.
void PollKeyboard();

// Runs one event: the hot keys go to their actions, everything else to the handler that the
// target's current state binds to the code. Pre: the queue is not empty.
void DispatchOneEvent();

// Runs forever: events while there are any, else a poll of the keyboard. Where the PC would spin
// on the keyboard, the CPU halts until a key or a tick arrives.
[[noreturn]] void Dispatcher();

void ResetDispatcher();

}  // namespace engine
