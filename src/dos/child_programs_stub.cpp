#include "dos/child_programs.h"

#include "dos/result_status.h"

namespace dos {

// Child programs cannot be run yet: every request ends as one whose program is not found, which
// shows no message and leaves the screen as it was.
bool RunProgram(const uint8_t*, uint16_t, uint16_t, const uint8_t*) { return ReturnFailure(); }

}  // namespace dos
