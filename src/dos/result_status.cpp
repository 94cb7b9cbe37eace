/*
 * Keeps one outcome word for all operations, so each report overwrites the last.
 */
#include "dos/result_status.h"

namespace dos {

uint16_t ResultStatus = kStatusSuccess;

bool ReturnSuccess() {
  ResultStatus = kStatusSuccess;
  return true;
}

bool ReturnFailure() {
  ResultStatus = kStatusFailure;
  return false;
}

}  // namespace dos
