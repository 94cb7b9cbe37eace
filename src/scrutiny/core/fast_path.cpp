#include "scrutiny/core/fast_path.h"

#include <atomic>

namespace scrutiny {
namespace {

KernelPath DetectWidestPath() {
#if defined(__x86_64__) || defined(__i386__)
  // The checks include the operating system's support of the wider registers.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    return __builtin_cpu_supports("avx512vpopcntdq") ? KernelPath::kAvx512Popcount
                                                     : KernelPath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return KernelPath::kAvx2;
#endif
  return KernelPath::kPortable;
}

// Read by every thread of a walk, written only between walks.
std::atomic<KernelPath> forced{KernelPath::kAvx512Popcount};

}  // namespace

KernelPath WidestPath() {
  static const KernelPath widest = DetectWidestPath();
  return widest;
}

std::vector<KernelPath> PathsOfThisMachine() {
  std::vector<KernelPath> paths;
  for (int p = 0; p <= static_cast<int>(WidestPath()); ++p)
    paths.push_back(static_cast<KernelPath>(p));
  return paths;
}

KernelPath ActivePath() {
  const KernelPath limit = forced.load(std::memory_order_relaxed);
  return WidestPath() < limit ? WidestPath() : limit;
}

void ForcePath(KernelPath path) { forced.store(path, std::memory_order_relaxed); }

const char* PathName(KernelPath path) {
  switch (path) {
    case KernelPath::kPortable: return "portable";
    case KernelPath::kAvx2: return "AVX2";
    case KernelPath::kAvx512: return "AVX-512";
    case KernelPath::kAvx512Popcount: return "AVX-512 VPOPCNTDQ";
  }
  return "?";
}

bool CpuHasAvx2() { return WidestPath() >= KernelPath::kAvx2; }
void ForcePortablePath(bool portable) {
  ForcePath(portable ? KernelPath::kPortable : KernelPath::kAvx512Popcount);
}
void ResetFastPath() { ForcePath(KernelPath::kAvx512Popcount); }

}  // namespace scrutiny
