#include "app/objects.h"

#include "app/column_grid.h"
#include "app/configuration.h"
#include "app/main_controller.h"
#include "dos/child_programs.h"
#include "engine/dispatcher.h"
#include "engine/tick_hook.h"
#include "scrutiny/busy_spinner.h"

namespace app {

void InstallObjects() {
  // Identifiers are the entries' byte positions in a table of four-byte entries: 0 and 4.
  static engine::StateMachine* const table[] = {&MainControllerMachine(), &ColumnGridMachine()};
  engine::SetObjectTable(table);
  engine::SetTickCallback(scrutiny::TickCallback);
  dos::SetDirectoryLookup(GetConfiguredDirectory);  // RunProgram's configured directories
}

}  // namespace app
