#pragma once
// The one-line reasons the tool gives for a combination it refuses, in Spanish.
#include <cstdint>
#include <string>

#include "scrutiny/core/combination_checks.h"

namespace comb1x2 {

// Digits grouped by '.' in threes ("16.320.000"); 0 is "0".
std::string Grouped(uint64_t number);

// "1 fichero", "3 ficheros": the number grouped, the noun agreeing with it.
std::string Counted(uint64_t number, const std::string& singular, const std::string& plural);

struct FaultPlace {
  uint32_t file = 0;      // column file k, for the faults of a column file
  uint32_t column = 0;    // from 0, for an invalid sign
  uint64_t size = 0;      // of the file, for the size faults
  uint32_t excluded = 0;  // found, for the excluded count
};
std::string FaultText(scrutiny::CombinationFault fault, const scrutiny::ParHeader& header,
                      const FaultPlace& place);

}  // namespace comb1x2
