#pragma once
// Running another program and waiting for it, with the screen set aside meanwhile.
#include <cstdint>

namespace dos {

// The directory index that makes the program name the whole path.
inline constexpr uint16_t kProgramNameIsPath = 0xFFFF;
// Screen modes: save the screen and put it back; the same with the screen cleared for the child;
// any other value leaves the screen alone.
inline constexpr uint16_t kScreenSaved = 1;
inline constexpr uint16_t kScreenSavedAndCleared = 2;

// The directory lookup the application hands over at start-up: writes the path of the entry
// (at most 80 characters and its 0) into the destination, or reports false.
using DirectoryLookup = bool (*)(uint16_t entry, uint8_t* destination);
void SetDirectoryLookup(DirectoryLookup lookup);

// Runs the program (with a directory index, that configured directory's path in front of it)
// with the command tail. ResultStatus 0 and true when DOS ran the child, whatever its exit code;
// 1 and false when it was not run (after its own message where there is one).
bool RunProgram(const uint8_t* program, uint16_t directory_index, uint16_t screen_mode,
                const uint8_t* command_tail);

// No lookup handed over, nothing held.
void ResetChildPrograms();

}  // namespace dos
