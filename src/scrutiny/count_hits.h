#pragma once
// The count of a scrutiny: every column of the combination scored against the winning column
// with the mismatch table loaded at start, tallied in the prize counters.
#include <array>
#include <cstdint>

#include "dos/files.h"
#include "pc/memory.h"
#include "scrutiny/hit_count.h"
#include "scrutiny/mismatch_table.h"

namespace scrutiny {

// The mismatch table as loaded into memory: checked once here. A refused table is not kept, and
// the count then fails; the caller shows the refusal.
TableCheck SetMismatchTable(pc::FarPtr table, uint32_t size);

// ResultStatus 0 (true) when every column file was scored; 1 when the walk broke off (the
// counters then hold the files scored so far) or no table was accepted. The base path's extension
// is changed by the reader.
bool CountHits(dos::FileRecord& base_path, const std::array<uint8_t, screen::kMatches>& winning);

// PrizeCounters and the columns counted, as the last count left them.
const HitTally& PrizeCounters();

void ResetCount();

}  // namespace scrutiny
