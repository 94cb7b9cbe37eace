#include "support/fresh_program.h"

#include "app/application_files.h"
#include "app/column_grid.h"
#include "app/configuration.h"
#include "app/main_controller.h"
#include "app/matchday_record.h"
#include "app/screens.h"
#include "app/startup.h"
#include "dialogs/message_box.h"
#include "dos/child_programs.h"
#include "dos/disks.h"
#include "dos/files.h"
#include "engine/dispatcher.h"
#include "engine/event_queue.h"
#include "engine/tick_hook.h"
#include "pc/installation.h"
#include "pc/termination.h"
#include "scrutiny/busy_spinner.h"
#include "scrutiny/fast_path.h"
#include "scrutiny/loaded_table.h"
#include "scrutiny/scrutiny_run.h"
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
  app::ResetConfiguration();
  dos::ResetChildPrograms();
  pc::ResetTermination();
  app::ResetColumnGrid();
  app::ResetMatchdayRecord();
  app::ResetApplicationFiles();
  app::ResetScreens();
  scrutiny::ResetSpinner();
  scrutiny::ResetFastPath();
  scrutiny::ResetLoadedTable();
  scrutiny::ResetScrutinyRun();
  scrutiny::ResetFastPath();
}

pc::MachineConfig TestMachine() {
  pc::MachineConfig config;
  config.program_path = "C:\\PENA\\ESCRUTIN.EXE";
  return config;
}

pc::MachineConfig InstalledMachine(const std::filesystem::path& installation,
                                   const std::filesystem::path& working_folder) {
  const pc::dos::InstalledDrives installed =
      pc::dos::DrivesOfInstallation(installation, working_folder);
  pc::MachineConfig config = TestMachine();
  config.program_path = std::string(pc::dos::kInstalledProgramPath);
  config.drives = installed.drives;
  config.current_drive = installed.current_drive;
  return config;
}

}  // namespace testing_support
