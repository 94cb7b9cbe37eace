#pragma once
// Lines of the tool's text input read with a bound, so that a line without end (a file of NULs,
// a device) is refused after its first kLongestInputLine bytes instead of being held whole.
#include <cstddef>
#include <istream>
#include <string>

namespace comb1x2 {

inline constexpr size_t kLongestInputLine = 1024;  // bytes, without the line's end

enum class LineRead { kLine, kTooLong, kEnd };
// The next line without its '\n' (a last line may lack it). kTooLong leaves the rest of the line
// unread.
LineRead ReadBoundedLine(std::istream& in, std::string& line);

}  // namespace comb1x2
