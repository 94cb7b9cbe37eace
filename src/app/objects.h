#pragma once
// The application's objects and the object table of the engine.
#include "engine/events.h"

namespace app {

inline constexpr engine::ObjectId kMainController = 0;
inline constexpr engine::ObjectId kColumnGrid = 4;

// Hands the engine the object table and the tick callback, and the library the lookup of the
// configured directories.
void InstallObjects();

}  // namespace app
