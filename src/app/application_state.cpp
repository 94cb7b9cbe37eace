/*
 * Puts the application and scrutiny modules back to their starting values by calling each one's
 * own reset in turn. ResetColumnGrid, for one, only assigns its variables: it draws nothing and
 * posts no event.
 */
#include "app/application_state.h"

#include "app/application_files.h"
#include "app/column_grid.h"
#include "app/configuration.h"
#include "app/main_controller.h"
#include "app/matchday_record.h"
#include "app/screens.h"
#include "app/startup.h"
#include "scrutiny/busy_spinner.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/loaded_table.h"
#include "scrutiny/scrutiny_run.h"

namespace app {

void ResetApplication() {
  ResetStartup();
  ResetMainController();
  ResetColumnGrid();
  ResetConfiguration();
  ResetMatchdayRecord();
  ResetApplicationFiles();
  ResetScreens();
  scrutiny::ResetSpinner();
  scrutiny::ResetFastPath();
  scrutiny::ResetLoadedTable();
  scrutiny::ResetScrutinyRun();
}

}  // namespace app
