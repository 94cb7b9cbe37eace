#pragma once
// The matchday record of this run, kept in memory for the whole run (its format is in
// app/matchday_format.h).
#include "app/formats/matchday_format.h"

namespace app {

MatchdayRecord& Matchday();  // the record of this run
void SetMatchdayDefaults();

void ResetMatchdayRecord();

}  // namespace app
