#pragma once
// The three keys that the dispatcher takes for itself in every state of every object.
#include "engine/events.h"

namespace engine {

void DumpScreen();         // Alt+F9
void ShowFreeMemory();     // Alt+F10
void RunPaletteProgram();  // Alt+F8

// Runs the action of a hot key; false when the code is not one of them.
bool RunHotKey(EventCode code);

}  // namespace engine
