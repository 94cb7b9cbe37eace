#include "comb1x2/commands/threads_option.h"

#include <charconv>

#include "comb1x2/combination/parallel_walk.h"

namespace comb1x2 {

bool ThreadsOption(const SplitArguments& split, const ToolStreams& io, const std::string& command,
                   unsigned& threads) {
  threads = DefaultThreads();
  const auto found = split.options.find("--threads");
  if (found == split.options.end()) return true;
  const std::string& text = *found->second;
  unsigned n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > kMostThreads) {
    UsageError(io, command, "--threads va de 1 a " + std::to_string(kMostThreads));
    return false;
  }
  threads = n;
  return true;
}

}  // namespace comb1x2
