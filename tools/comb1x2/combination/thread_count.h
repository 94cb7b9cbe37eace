#pragma once
// How many threads a walk starts when the user names none: as many as the processors this process
// may run on (its affinity mask), and no more than its cgroup's CPU quota lets run at once. A
// thread beyond either only waits for a processor and costs its creation.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace comb1x2 {

// A CPU bandwidth limit: `quota` microseconds of CPU time in every `period` microseconds.
struct CpuQuota {
  uint64_t quota = 0;
  uint64_t period = 0;
};

// The threads for `cpus` processors in the mask (0: unknown, then `online` counts) under the
// quota: the quota over the period rounded up, never more than the processors, at least 1.
unsigned ThreadsAllowed(unsigned cpus, unsigned online, std::optional<CpuQuota> quota);

// cgroup v2 `cpu.max`: "QUOTA PERIOD", or "max PERIOD" for no limit. None where there is no limit
// or the text is not one.
std::optional<CpuQuota> ParseCpuMax(std::string_view text);
// cgroup v1 `cpu.cfs_quota_us` (-1 for no limit) and `cpu.cfs_period_us`.
std::optional<CpuQuota> ParseCfsQuota(std::string_view quota, std::string_view period);

// The tightest quota of the process's cgroup and the cgroups above it, given its
// /proc/self/cgroup and a reader of the cgroup files (none: the file is not there or unreadable).
using CgroupFileReader = std::function<std::optional<std::string>(const std::string& path)>;
std::optional<CpuQuota> CgroupCpuQuota(std::string_view proc_self_cgroup,
                                       const CgroupFileReader& read);

// The rule on this machine, for this process.
unsigned ThreadsForThisProcess();

}  // namespace comb1x2
