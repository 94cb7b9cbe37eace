#pragma once
// Which of the equivalent ways of examining columns runs: the widest the CPU has, chosen at run
// time — AVX-512 (with its vector population count where present), AVX2 — else the portable one.
// A narrower path can be forced (the benchmark measures each; the tests compare them all).
#include <cstdint>
#include <vector>

namespace scrutiny {

enum class KernelPath : uint8_t {
  kPortable,
  kAvx2,
  kAvx512,          // AVX-512 F and BW
  kAvx512Popcount,  // and VPOPCNTDQ
};

// The widest path of this CPU.
KernelPath WidestPath();
// The paths this CPU can run, portable first.
std::vector<KernelPath> PathsOfThisMachine();
// The path the scan and the count take: the widest, unless a narrower one is forced.
KernelPath ActivePath();
// Pre: path <= WidestPath(). Not while a walk runs on other threads.
void ForcePath(KernelPath path);
const char* PathName(KernelPath path);

bool CpuHasAvx2();
void ForcePortablePath(bool portable_only);
void ResetFastPath();

}  // namespace scrutiny
