#pragma once
// The combination test before every scrutiny: the PAR file and its header, every column file's
// size and columns, the excluded columns of the whole combination and, for type 1, the checksums.
// It shows no message of its own; the reader's and the file operations' messages can appear.
#include <cstdint>

#include "dos/files.h"
#include "scrutiny/combination_checks.h"

namespace scrutiny {

// ResultStatus 0 (true) with the format type when the combination passed; 1 when it is not valid
// or a file cannot be read; 2 when the PAR file does not exist or cannot be opened, sized or
// closed. The base path is left as it was. Nothing is held afterwards.
bool TestCombination(const dos::FileRecord& base_path, uint16_t& format_type);

// The rule the last test refused the combination for (kNone after a pass, or when a file could
// not be read).
CombinationFault LastTestFault();

void ResetCombinationTest();

}  // namespace scrutiny
