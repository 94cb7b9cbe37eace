// The combination tool's columns.txt, as an organiser types it or another program writes it: any
// bytes. Besides never crashing: at most the limit is kept, every column kept is a sound one, and
// the columns written back as text read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "comb1x2/text/column_text.h"
#include "fuzz_input.h"

// Input: the limit (u8), then the text.

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "columns text: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{std::span<const uint8_t>(data, size)};
  const size_t limit = fuzzing::TakeByte(in);
  std::istringstream text(std::string(in.rest.begin(), in.rest.end()));
  const comb1x2::ReadColumns read = comb1x2::ReadColumnText(text, limit);
  if (read.columns.size() > limit) Fail("more columns kept than the limit");
  std::string written;
  for (const screen::PackedColumn column : read.columns) {
    if (!screen::HasOnlyValidSigns(column)) Fail("a column with an invalid sign was kept");
    if ((column & screen::kExclusionMark) != 0 && !screen::IsExcluded(column))
      Fail("a column with half an exclusion mark was kept");
    written += comb1x2::ColumnLine(column) + "\n";
  }
  std::istringstream again(written);
  const comb1x2::ReadColumns reread = comb1x2::ReadColumnText(again, limit);
  if (!reread.refusal.empty() || reread.columns != read.columns)
    Fail("the columns written back as text read back differently");
  return 0;
}
