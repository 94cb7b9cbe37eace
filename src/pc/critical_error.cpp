/*
 * Raises a critical error by packing its details into registers, calling vector 24h and handing
 * back the AL that the routine there leaves.
 */
#include "pc/critical_error.h"

#include "pc/interrupts.h"
#include "pc/registers.h"

namespace pc::dos {
namespace {

constexpr uint8_t kFlagWrite = 0x01;
constexpr int kAreaShift = 1;
constexpr uint8_t kFlagsAllowedAnswers = 0x38;  // fail, retry and ignore all allowed

void DefaultHandler(Registers& regs) { regs.set_al(kAnswerFail); }

}  // namespace

// A write that fails in the FAT gives AH = 0x38 | 0x01 | (1 << 1) = 0x3B.
uint8_t RaiseCriticalError(uint8_t drive, uint8_t code, bool writing, DiskArea area) {
  Registers regs;
  const uint8_t flags = static_cast<uint8_t>(kFlagsAllowedAnswers | (writing ? kFlagWrite : 0) |
                                             (static_cast<uint8_t>(area) << kAreaShift));
  regs.set_ah(flags);
  regs.set_al(drive);
  regs.di = code;
  CallVector(kCriticalErrorVector, regs);
  return regs.al();
}

// Replaces whatever routine the vector pointed at; the old one is not saved.
void InstallDefaultCriticalErrorHandler() {
  WriteVector(kCriticalErrorVector, RegisterRoutine(DefaultHandler));
}

}  // namespace pc::dos
