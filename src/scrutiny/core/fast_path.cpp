#include "scrutiny/core/fast_path.h"

#include <atomic>

namespace scrutiny {
namespace {

KernelPath DetectWidestPath() {
#if defined(SCRUTINY_EMULATED_VECTORS)
  return KernelPath::kAvx512Popcount;  // every path runs emulated
#elif defined(__x86_64__) || defined(__i386__)
  // The checks include the operating system's support of the wider registers. The vector paths
  // also count the bits of masks with the scalar population count.
  if (!__builtin_cpu_supports("popcnt")) return KernelPath::kPortable;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    return __builtin_cpu_supports("avx512vpopcntdq") ? KernelPath::kAvx512Popcount
                                                     : KernelPath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return KernelPath::kAvx2;
#endif
  return KernelPath::kPortable;
}

// The names a setting gives the paths, narrowest first.
// clang-format off
constexpr struct {
  KernelPath path;
  std::string_view name;
} kPathNames[] = {
    {KernelPath::kPortable,       "portable"},
    {KernelPath::kAvx2,           "avx2"},
    {KernelPath::kAvx512,         "avx512"},
    {KernelPath::kAvx512Popcount, "avx512-popcnt"},
};
// clang-format on

// Read by every thread of a walk, written only between walks. `chosen` is the cap of the start's
// setting, `forced` the cap in force.
std::atomic<KernelPath> chosen{KernelPath::kAvx512Popcount};
std::atomic<KernelPath> forced{KernelPath::kAvx512Popcount};

std::string NamesOfThisMachine() {
  std::string names;
  for (KernelPath path : PathsOfThisMachine()) {
    if (!names.empty()) names += ", ";
    names += KernelPathName(path);
  }
  return names;
}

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
  ForcePath(portable ? KernelPath::kPortable : chosen.load());
}
void ResetFastPath() { ForcePath(chosen.load()); }

std::optional<KernelPath> KernelPathNamed(std::string_view name) {
  for (const auto& row : kPathNames)
    if (row.name == name) return row.path;
  return std::nullopt;
}

std::string_view KernelPathName(KernelPath path) { return kPathNames[static_cast<int>(path)].name; }

bool ChooseKernelPath(const char* setting, std::string& complaint) {
  const std::string_view name = setting == nullptr ? "" : setting;
  std::optional<KernelPath> path =
      name.empty() ? std::optional<KernelPath>(KernelPath::kAvx512Popcount) : KernelPathNamed(name);
  if (!path) {
    complaint = "ESCRUTINIO_KERNEL=" + std::string(name) +
                ": no es portable, avx2, avx512 ni avx512-popcnt";
    return false;
  }
  if (!name.empty() && *path > WidestPath()) {
    complaint = "ESCRUTINIO_KERNEL=" + std::string(name) + ": este procesador no lo tiene (tiene " +
                NamesOfThisMachine() + ")";
    return false;
  }
  chosen = *path;
  forced = *path;
  return true;
}

}  // namespace scrutiny
