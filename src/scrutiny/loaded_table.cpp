/*
 * Checks a table where it lies and keeps only a pointer, so the block must stay unchanged while
 * counts use it.
 */
#include "scrutiny/loaded_table.h"

#include "pc/memory.h"

namespace scrutiny {
namespace {

MismatchTable loaded;

}  // namespace

bool UseMismatchTable(uint16_t block, uint32_t size) {
  const std::span<uint8_t> bytes = pc::RamSpan({block, 0}, size);
  const MismatchTable accepted = AcceptMismatchTable(bytes);  // standard: the check found no fault
  // An earlier accepted table survives a refusal.
  if (bytes.size() != size || !accepted.standard) return false;
  loaded = accepted;
  return true;
}

const MismatchTable& LoadedMismatchTable() { return loaded; }

void ResetLoadedTable() { loaded = MismatchTable{}; }

}  // namespace scrutiny
