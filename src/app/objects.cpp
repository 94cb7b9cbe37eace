#include "app/objects.h"

#include "app/main_controller.h"
#include "engine/dispatcher.h"

namespace app {

void InstallObjects() {
  static engine::StateMachine* const table[] = {&MainControllerMachine()};
  engine::SetObjectTable(table);
}

}  // namespace app
