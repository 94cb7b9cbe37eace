#include "pc/machine.h"

#include "pc/dos_process.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/video_bios.h"

namespace pc {

void PowerOn(const MachineConfig& config) {
  ResetMemory();
  ResetInterrupts();
  video::ResetVideo();
  keyboard::ResetKeyboard();
  dos::ResetArena(config.arena_start, config.arena_end);
  dos::ResetProcess();
  PokeWord(kEquipmentWord, config.equipment);
  dos::SetUpProcess(config.program_path, config.environment);
}

}  // namespace pc
