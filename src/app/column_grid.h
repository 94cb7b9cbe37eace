#pragma once
// The winning-column grid: object 4, the editor of the 15 signs of the winning column. It gets
// its keys from the main controller, and reports F10 and ESC back to it.
#include <cstdint>

#include "engine/state_machine.h"

namespace app {

// The grid's states: idle until the controller starts it, then editing until F10 or ESC.
inline constexpr uint16_t kGridIdle = 0;
inline constexpr uint16_t kGridEditing = 1;

engine::StateMachine& ColumnGridMachine();
uint16_t GridCursor();  // the match under the cursor, 0 to 14

// The screen row of each match's field, relative to the grid's origin row: groups of 4, 4, 3, 3
// and 1 with a blank row between groups.
inline constexpr uint8_t kGridRows[15] = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 18};
inline constexpr uint8_t kGridOriginColumn = 2;
inline constexpr uint8_t kGridOriginRow = 4;
inline constexpr uint8_t kGridFieldColumn = 34;  // screen columns 36-40
inline constexpr uint8_t kGridFieldWidth = 5;

void ResetColumnGrid();

}  // namespace app
