/*
 * Returns the library to its starting state by calling the modules' reset routines one after
 * another; the DOS result status is a plain variable, so it is assigned here directly.
 */
#include "engine/library_state.h"

#include "dialogs/message_box.h"
#include "dos/child_programs.h"
#include "dos/disks.h"
#include "dos/files.h"
#include "dos/result_status.h"
#include "engine/dispatcher.h"
#include "engine/event_queue.h"
#include "engine/tick_hook.h"
#include "screen/list_box.h"
#include "screen/video.h"

namespace engine {

void ResetLibrary() {
  ResetEventQueue();
  ResetDispatcher();
  ResetTickHook();
  screen::ResetScreenState();
  screen::ResetListBox();
  dialogs::ResetDialogs();
  dos::ResetDiskChecks();
  dos::ResetFileOperations();
  dos::ResetChildPrograms();
  dos::ResultStatus = dos::kStatusSuccess;
}

}  // namespace engine
