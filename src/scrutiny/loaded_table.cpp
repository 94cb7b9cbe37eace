#include "scrutiny/loaded_table.h"

#include "pc/memory.h"

namespace scrutiny {
namespace {

MismatchTable loaded;

}  // namespace

bool UseMismatchTable(uint16_t block, uint32_t size) {
  const std::span<uint8_t> bytes = pc::RamSpan({block, 0}, size);
  if (bytes.size() != size || CheckMismatchTable(bytes).fault != TableFault::kNone) return false;
  loaded = AcceptMismatchTable(bytes);
  return true;
}

const MismatchTable& LoadedMismatchTable() { return loaded; }

void ResetLoadedTable() { loaded = MismatchTable{}; }

}  // namespace scrutiny
