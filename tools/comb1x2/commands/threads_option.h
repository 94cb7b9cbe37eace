#pragma once
// --threads N of the commands that read a combination: how many threads read and examine its
// files. Without it, as many as the machine has processors; 1 walks in one thread.
#include <string>

#include "comb1x2/commands/command_form.h"

namespace comb1x2 {

inline constexpr unsigned kMostThreads = 1024;

// The row's check: a whole number from 1 to kMostThreads.
std::string CheckThreads(const std::string& value);

inline constexpr OptionRow kThreadsRow = {.name = "--threads", .value = "N", .check = CheckThreads};

// The threads the line asks for (already checked), or the machine's default.
unsigned ThreadsOf(const CommandLine& line);

}  // namespace comb1x2
