#pragma once
// Load and execute a program (INT 21h 4Bh, subfunction 0): the child runs to its end while the
// program waits, and DOS then answers whether it ran.
//
// The PC finds the program (its DOS path translated like every other path), makes sure DOS could
// load it (a free handle to open it with, conventional memory for it), hands it to the front end
// with its command tail and environment, and reports as DOS does: carry clear when the child ran
// (whatever its exit code), else error 2 or 3 (not there), 5 (cannot be run), 4 (no handle free),
// 8 (not enough memory), 1 (a subfunction other than 0).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos_errors.h"
#include "pc/memory.h"

namespace pc::dos {

// A child gets the largest free block of the arena, as DOS gives it; a block smaller than
// 64 KB (4,096 paragraphs) is taken as too small for any program worth starting.
inline constexpr uint16_t kChildParagraphs = 0x1000;

inline constexpr uint8_t kLoadAndExecute = 0;

// The parameter block as DOS defines it: environment segment (0: the parent's), then the far
// addresses of the command tail and of the two FCBs.
struct ExecParameterBlock {
  uint16_t environment = 0;
  FarPtr command_tail{};
  FarPtr first_fcb{};
  FarPtr second_fcb{};
};
inline constexpr uint16_t kExecParameterBlockBytes = 14;

// Reads the block from the PC's memory / writes it there.
ExecParameterBlock ReadExecParameterBlock(FarPtr at);
void WriteExecParameterBlock(FarPtr at, const ExecParameterBlock& block);

// 4Bh with AL the subfunction, DS:DX the zero-terminated path, ES:BX the parameter block.
// AX holds the error on carry.
DosReply LoadAndExecute(uint8_t subfunction, std::string_view path_cp850, FarPtr parameter_block);

// The command tail in DOS form (length byte, text, CR) read as its text: at most the length
// byte's count of bytes, cut at a CR.
std::string CommandTailText(FarPtr tail);
// The text split at blanks (spaces and tabs) into host arguments, CP850 turned into UTF-8.
std::vector<std::string> ArgumentsOfTail(std::string_view tail_cp850);

// The exit code of the last child that ran (4Dh's AL), 0 before any.
uint8_t LastChildExitCode();
void ResetExec();

}  // namespace pc::dos
