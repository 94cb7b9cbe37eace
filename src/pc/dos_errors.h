#pragma once
// DOS error codes, as the carry-flag calls report them in AX.
#include <cstdint>

namespace pc::dos {

enum DosError : uint16_t {
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kArenaTrashed = 7,
  kInsufficientMemory = 8,
  kInvalidBlock = 9,
  kBadEnvironment = 10,
  kBadFormat = 11,
  kInvalidAccess = 12,
  kInvalidDrive = 15,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtected = 19,
  kDriveNotReady = 21,
  kGeneralFailure = 31,
  kFileExists = 80,
};

// A DOS call's answer: carry clear and a value, or carry set and an error code.
struct DosReply {
  bool carry = false;
  uint16_t ax = 0;
  constexpr bool ok() const { return !carry; }
  static constexpr DosReply Value(uint16_t v) { return {false, v}; }
  static constexpr DosReply Error(uint16_t e) { return {true, e}; }
};

}  // namespace pc::dos
