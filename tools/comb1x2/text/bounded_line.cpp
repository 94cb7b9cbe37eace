/*
 * Takes bytes straight from the stream buffer until a line end, the bound or the end of the input.
 */
#include "comb1x2/text/bounded_line.h"

namespace comb1x2 {

LineRead ReadBoundedLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* source = in.rdbuf();
  for (;;) {
    const int c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return line.empty() ? LineRead::kEnd : LineRead::kLine;
    }
    if (c == '\n') return LineRead::kLine;
    // Tested after '\n', so a line of exactly 1024 bytes still passes.
    if (line.size() == kLongestInputLine) return LineRead::kTooLong;
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace comb1x2
