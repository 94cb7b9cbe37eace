/*
 * Decides whether AVX2 code runs: the processor must have it and the portable path must not be
 * forced.
 */
#include "scrutiny/fast_path.h"

namespace scrutiny {
namespace {
bool portable_only = false;
}  // namespace

bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  // Asked of the processor once, then remembered.
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return has_avx2;
#else
  return false;
#endif
}

bool UseAvx2() { return CpuHasAvx2() && !portable_only; }
void ForcePortablePath(bool portable) { portable_only = portable; }
void ResetFastPath() { portable_only = false; }

}  // namespace scrutiny
