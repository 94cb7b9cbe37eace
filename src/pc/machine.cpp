/*
 * Brings the whole PC back to its start and then lays out the program that will run on it, in one
 * fixed sequence of resets.
 */
#include "pc/machine.h"

#include "pc/critical_error.h"
#include "pc/disk_bios.h"
#include "pc/dos_exec.h"
#include "pc/dos_files.h"
#include "pc/dos_process.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/path_translation.h"
#include "pc/termination.h"
#include "pc/video_bios.h"

namespace pc {

void PowerOn(const MachineConfig& config) {
  // Memory is zeroed first: the vector table and the equipment word lie in it and would be wiped
  // by a later reset.
  ResetMemory();
  ResetInterrupts();
  video::ResetVideo();
  keyboard::ResetKeyboard();
  dos::ResetArena(config.arena_start, config.arena_end);
  dos::ResetProcess();
  dos::ResetExec();
  PokeWord(kEquipmentWord, config.equipment);
  dos::ResetFiles();
  dos::ResetPathTranslation();
  dos::ResetDrives(config.drives, config.current_drive);
  dos::InstallDefaultCriticalErrorHandler();
  bios::ResetDiskBios();
  ResetTermination();
  dos::SetUpProcess(config.program_path, config.environment);
}

}  // namespace pc
