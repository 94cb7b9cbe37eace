#pragma once
// ResultStatus: the word in which library operations report their outcome, tested by the caller
// right after the call.
#include <cstdint>

namespace dos {

inline constexpr uint16_t kStatusSuccess = 0;
inline constexpr uint16_t kStatusFailure = 1;  // also a "no" to a retry question
inline constexpr uint16_t kStatusNoData = 2;   // chunked reader: nothing left; test: path error
inline constexpr uint16_t kStatusNoMoreFiles = 3;

extern uint16_t ResultStatus;

// Set ResultStatus to 0 / 1 and give back true / false, as the routines end.
bool ReturnSuccess();
bool ReturnFailure();

// For the operations that answer with an outcome of more than two values (an enum whose values
// are the status words): the outcome told in ResultStatus as well, for the callers that read the
// word, and given back for those that branch on it.
template <typename Outcome>
Outcome Report(Outcome outcome) {
  ResultStatus = static_cast<uint16_t>(outcome);
  return outcome;
}

}  // namespace dos
