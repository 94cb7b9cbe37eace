#pragma once
// Which of the equivalent ways of examining columns runs: the widest the CPU has, chosen at run
// time — AVX-512 (with its vector population count where present), AVX2 — else the portable one.
// A narrower path can be chosen at start (the ESCRUTINIO_KERNEL setting, for benchmarks and bug
// reports) or forced (the benchmark measures each; the tests compare them all).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
// The path the scan and the count take: the chosen one (the widest unless a narrower one was
// chosen), unless a narrower one is forced.
KernelPath ActivePath();
// A cap: the active path is the narrower of `path` and the widest. Not while a walk runs on other
// threads.
void ForcePath(KernelPath path);
const char* PathName(KernelPath path);

bool CpuHasAvx2();
// Forces the portable path, or takes back the chosen one.
void ForcePortablePath(bool portable_only);
// Back to the chosen path.
void ResetFastPath();

// The path a setting names: "portable", "avx2", "avx512" or "avx512-popcnt"; none for any other.
std::optional<KernelPath> KernelPathNamed(std::string_view name);
// The setting's name of a path.
std::string_view KernelPathName(KernelPath path);
// Chooses the path the setting names, where this machine has it; an absent or empty setting
// chooses the widest. false, choosing nothing, with the reason (in Spanish) for any other value.
bool ChooseKernelPath(const char* setting, std::string& complaint);

}  // namespace scrutiny
