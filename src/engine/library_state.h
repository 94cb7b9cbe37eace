#pragma once
// The library's state as a whole. Every module of the engine, the screen library, the dialogs and
// the DOS services keeps its variables in its own .cpp with a routine that puts them back; this
// runs each of them, so that a program can start again on a PC powered on afresh.
namespace engine {

// Every module of the library back to its start. A module that gains state of its own adds its
// reset here. The PC is not touched: its power-on resets it.
void ResetLibrary();

}  // namespace engine
