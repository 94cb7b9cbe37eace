#pragma once
// Columns made by another command written as a combination the way `build` writes them: the
// folder checked first, the columns checked as the combination test checks them, then every file
// written at once under the folder's lock, with build's own report on the output.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/tool.h"
#include "screen/packed_column.h"

namespace comb1x2 {

struct CombinationTarget {
  std::filesystem::path folder;
  uint16_t type = 1;
  bool force = false;  // replace a combination the folder holds
  LockWait wait = LockWait::kWait;
};

// The check of a --type row: 0 or 1.
std::string CheckType(const std::string& value);

// Before the columns are made: the folder is one a build may write. false after the message.
bool TargetTakesTheBuild(const ToolStreams& io, const CombinationTarget& target);

// The exit status of the write.
int WriteColumnsAsCombination(const ToolStreams& io, const CombinationTarget& target,
                              const std::vector<screen::PackedColumn>& columns);

}  // namespace comb1x2
