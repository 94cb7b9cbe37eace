/*
 * Holds one record in static memory; Matchday returns a reference, so callers change it in place.
 */
#include "app/matchday_record.h"

namespace app {
namespace {

MatchdayRecord record;

}  // namespace

MatchdayRecord& Matchday() { return record; }
void SetMatchdayDefaults() { record = MatchdayRecord{}; }

void ResetMatchdayRecord() { SetMatchdayDefaults(); }

}  // namespace app
