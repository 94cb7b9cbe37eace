#pragma once
// The count of a combination against several results at once, in the same pass as its test:
// each column file is tested and then scored for every result in the thread that read it. With
// a prize threshold, the columns that reached it are listed as well, in file order.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "comb1x2/combination/host_walk.h"
#include "comb1x2/scoring/prized_columns.h"
#include "scrutiny/core/hit_count.h"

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

// The test of the combination of the folder and the count of every result. `min_hits` 0: no
// listing. false with the first fault in file order, or a file that cannot be read.
bool TestAndCountResults(const std::filesystem::path& folder, unsigned threads,
                         const scrutiny::MismatchTable& table, int min_hits,
                         std::vector<ResultCount>& results, WalkStop& stop);

// The winning columns of a results file ("-": `standard_input`): one a line, '#' comments and
// blank lines skipped, each line at most kLongestInputLine bytes.
bool ReadResultsFile(const std::string& file, std::istream& standard_input,
                     std::vector<screen::PackedColumn>& results, std::string& reason);

}  // namespace comb1x2
