#include "engine/hot_keys.h"

// The actions of the hot keys. They need the file, memory and child-program services of the DOS
// layer and the message box; until those are in place the keys are taken and do nothing.
namespace engine {

void DumpScreen() {}
void ShowFreeMemory() {}
void RunPaletteProgram() {}

}  // namespace engine
