#pragma once
// The count of a combination against several results at once: one walk over the column files,
// each file scored for every result while it is in the buffer. With a prize threshold, the
// columns that reached it are listed as well.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "comb1x2/host_walk.h"
#include "comb1x2/prized_columns.h"
#include "scrutiny/hit_count.h"

namespace comb1x2 {

struct PrizedColumn {
  uint32_t file = 0;      // column file k
  uint32_t position = 0;  // in the file, from 1
  screen::PackedColumn column = 0;
  uint8_t hits = 0;
};

struct ResultCount {
  screen::PackedColumn winning = 0;
  scrutiny::HitTally tally;
  std::vector<PrizedColumn> prized;
};

// `min_hits` 0: no listing. Pre: the combination passed the test.
bool CountResults(const HostCombination& combination, const scrutiny::MismatchTable& table,
                  int min_hits, std::vector<ResultCount>& results, WalkStop& stop);

// The winning columns of a results file ("-": `standard_input`): one a line, '#' comments and
// blank lines skipped.
bool ReadResultsFile(const std::string& file, std::istream& standard_input,
                     std::vector<screen::PackedColumn>& results, std::string& reason);

}  // namespace comb1x2
