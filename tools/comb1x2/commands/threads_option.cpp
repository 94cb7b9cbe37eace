/*
 * Checks and reads --threads. Both functions go through Threads, so the check and the later
 * reading accept exactly the same values.
 */
#include "comb1x2/commands/threads_option.h"

#include <charconv>
#include <optional>

#include "comb1x2/combination/parallel_walk.h"

namespace comb1x2 {
namespace {

std::optional<unsigned> Threads(const std::string& text) {
  unsigned n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // An overflowing number, trailing text such as "4x" and 0 all end here.
  if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > kMostThreads)
    return std::nullopt;
  return n;
}

}  // namespace

std::string CheckThreads(const std::string& value) {
  return Threads(value) ? "" : "--threads va de 1 a " + std::to_string(kMostThreads);
}

unsigned ThreadsOf(const CommandLine& line) {
  // The machine is asked for its default when the option is absent.
  if (!line.Has("--threads")) return DefaultThreads();
  return Threads(line.Value("--threads")).value_or(DefaultThreads());
}

}  // namespace comb1x2
