#pragma once
// --threads N of the commands that read a combination: how many threads read and examine its
// files. Without it, as many as the machine has processors; 1 walks in one thread.
#include <string>

#include "comb1x2/commands/command_line.h"

namespace comb1x2 {

inline constexpr unsigned kMostThreads = 1024;

// The threads asked for; false after the usage message.
bool ThreadsOption(const SplitArguments& split, const ToolStreams& io, const std::string& command,
                   unsigned& threads);

}  // namespace comb1x2
