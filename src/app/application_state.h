#pragma once
// The application's state as a whole: every module of the application and of the scrutiny keeps
// its variables in its own .cpp with a routine that puts them back; this runs each of them.
namespace app {

// Every module of the application back to its start. A module that gains state of its own adds
// its reset here. The library is not touched: engine::ResetLibrary resets it.
void ResetApplication();

}  // namespace app
