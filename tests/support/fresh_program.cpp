#include "support/fresh_program.h"

#include "app/main_controller.h"
#include "app/startup.h"
#include "dialogs/message_box.h"
#include "dos/disks.h"
#include "dos/files.h"
#include "engine/dispatcher.h"
#include "engine/event_queue.h"
#include "engine/tick_hook.h"
#include "scrutiny/count_hits.h"
#include "scrutiny/fast_path.h"
#include "scrutiny/test_combination.h"
#include "screen/list_box.h"
#include "screen/video.h"

namespace testing_support {

void ResetProgram() {
  engine::ResetEventQueue();
  engine::ResetDispatcher();
  engine::ResetTickHook();
  screen::ResetScreenState();
  screen::ResetListBox();
  dialogs::ResetDialogs();
  dos::ResetDiskChecks();
  dos::ResetFileOperations();
  app::ResetStartup();
  app::ResetMainController();
  scrutiny::ResetCombinationTest();
  scrutiny::ResetCount();
  scrutiny::ResetFastPath();
}

pc::MachineConfig TestMachine() {
  pc::MachineConfig config;
  config.program_path = "C:\\PENA\\ESCRUTIN.EXE";
  return config;
}

}  // namespace testing_support
