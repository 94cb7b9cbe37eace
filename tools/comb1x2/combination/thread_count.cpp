/*
 * Derives a default number of walk threads from the CPU affinity mask and the cgroup CPU limits.
 * ThreadsForThisProcess reads /proc/self/cgroup, and CgroupCpuQuota sends its lines to V2Quota or
 * V1Quota, which read the limit files through the reader passed in and fold them with Tighter.
 * ThreadsAllowed then caps the processor count with the quota that is left. A file that is missing
 * or does not parse becomes an empty optional, which means no limit, so a failed reading never
 * stops the caller.
 */
#include "comb1x2/combination/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace comb1x2 {
namespace {

// Where the two cgroup hierarchies are mounted, as systemd and the container runtimes mount them.
constexpr std::string_view kCgroupRoot = "/sys/fs/cgroup";
constexpr std::string_view kCgroupV1CpuFolders[] = {"/sys/fs/cgroup/cpu,cpuacct",
                                                    "/sys/fs/cgroup/cpu"};
// Enough for /proc/self/cgroup and any cpu.max.
constexpr std::streamsize kMostCgroupText = 4096;

// The result is a view into the caller's text, so that text has to outlive it.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\n");
  return text.substr(first, last - first + 1);
}

// The whole text must be digits: "100000x", "-1", an empty text and a value beyond 64 bits all
// give none.
std::optional<uint64_t> Number(std::string_view text) {
  uint64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// A zero period would divide by zero in ThreadsOf, so a CpuQuota is built only from two nonzero
// numbers.
std::optional<CpuQuota> Quota(std::optional<uint64_t> quota, std::optional<uint64_t> period) {
  if (!quota || !period || *quota == 0 || *period == 0) return std::nullopt;
  return CpuQuota{*quota, *period};
}

// Rounds up: 150000 over 100000 is 249999 / 100000 = 2 threads, so a part of a processor counts as
// one.
uint64_t ThreadsOf(const CpuQuota& quota) {
  return (quota.quota + quota.period - 1) / quota.period;
}

// Compares whole threads, the only figure ThreadsAllowed uses: 150000 and 200000 over 100000 both
// come to 2, and then a is kept.
std::optional<CpuQuota> Tighter(std::optional<CpuQuota> a, std::optional<CpuQuota> b) {
  if (!a) return b;
  if (!b) return a;
  return ThreadsOf(*a) <= ThreadsOf(*b) ? a : b;
}

// "/a/b/c", "/a/b", "/a", "": the cgroup and the ones above it, as folder suffixes.
std::vector<std::string> CgroupAndAncestors(std::string_view path) {
  std::vector<std::string> folders;
  std::string folder(Trimmed(path));
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  for (;;) {
    folders.push_back(folder);
    const auto slash = folder.rfind('/');
    // Tested after the push, so the empty suffix, the mount folder itself, is in the list too; the
    // path "/" gives only that one.
    if (folder.empty() || slash == std::string::npos) break;
    folder.resize(slash);
  }
  return folders;
}

bool NamesCpuController(std::string_view controllers) {
  // Compares whole names, so "cpu,cpuacct" matches but "cpuset" does not. At the last name end is
  // the size, and start then passes it and ends the loop.
  for (size_t start = 0; start <= controllers.size();) {
    size_t end = controllers.find(',', start);
    if (end == std::string_view::npos) end = controllers.size();
    if (controllers.substr(start, end - start) == "cpu") return true;
    start = end + 1;
  }
  return false;
}

std::optional<CpuQuota> V2Quota(std::string_view path, const CgroupFileReader& read) {
  std::optional<CpuQuota> tightest;
  // A limit on a cgroup above binds this process as well, so every level is read and those without
  // a cpu.max are skipped.
  for (const std::string& folder : CgroupAndAncestors(path))
    if (const auto text = read(std::string(kCgroupRoot) + folder + "/cpu.max"))
      tightest = Tighter(tightest, ParseCpuMax(*text));
  return tightest;
}

std::optional<CpuQuota> V1Quota(std::string_view path, const CgroupFileReader& read) {
  std::optional<CpuQuota> tightest;
  // Both mount names are tried; if they lead to the same hierarchy, reading a quota twice does not
  // change the tightest.
  for (std::string_view mount : kCgroupV1CpuFolders) {
    for (const std::string& folder : CgroupAndAncestors(path)) {
      const std::string base = std::string(mount) + folder;
      const auto quota = read(base + "/cpu.cfs_quota_us");
      const auto period = read(base + "/cpu.cfs_period_us");
      if (quota && period) tightest = Tighter(tightest, ParseCfsQuota(*quota, *period));
    }
  }
  return tightest;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string text(kMostCgroupText, '\0');
  in.read(text.data(), kMostCgroupText);
  // Files under /proc report no useful size, so the text is cut to what the read delivered.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

unsigned CpusInAffinityMask() {
  // Masks grow with the machine: ask again with a larger set while the kernel says it is short.
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(bytes, set);
    const bool got = ::sched_getaffinity(0, bytes, set) == 0;
    const int count = got ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (got) return static_cast<unsigned>(count);
    // EINVAL is the kernel's sign that the set is too small, and only then is a doubled one worth
    // trying. Other errors return 0, which ThreadsAllowed takes as unknown.
    if (errno != EINVAL) return 0;
  }
  return 0;
}

}  // namespace

unsigned ThreadsAllowed(unsigned cpus, unsigned online, std::optional<CpuQuota> quota) {
  uint64_t threads = cpus != 0 ? cpus : online;
  if (quota) threads = std::min(threads, ThreadsOf(*quota));
  // With 8 processors and 250000 over 100000 the result is min(8, 3) = 3. The floor of 1 also
  // covers hardware_concurrency returning 0 when the mask is unknown.
  return static_cast<unsigned>(std::max<uint64_t>(1, threads));
}

std::optional<CpuQuota> ParseCpuMax(std::string_view text) {
  text = Trimmed(text);
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota = text.substr(0, space);
  const std::string_view period = Trimmed(text.substr(space + 1));
  if (quota == "max") return std::nullopt;
  return Quota(Number(quota), Number(period));
}

std::optional<CpuQuota> ParseCfsQuota(std::string_view quota, std::string_view period) {
  quota = Trimmed(quota);
  if (quota == "-1") return std::nullopt;
  return Quota(Number(quota), Number(Trimmed(period)));
}

std::optional<CpuQuota> CgroupCpuQuota(std::string_view proc_self_cgroup,
                                       const CgroupFileReader& read) {
  std::optional<CpuQuota> tightest;
  std::istringstream lines{std::string(proc_self_cgroup)};
  for (std::string line; std::getline(lines, line);) {
    // hierarchy:controllers:path; the unified hierarchy is "0::path".
    const auto first = line.find(':');
    // Without a first colon, second is npos as well, so one test skips both kinds of malformed
    // line. Later colons stay in the path.
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string_view view(line);
    const std::string_view hierarchy = view.substr(0, first);
    const std::string_view controllers = view.substr(first + 1, second - first - 1);
    const std::string_view path = view.substr(second + 1);
    // A machine may list both hierarchies, so the lines do not exclude one another and the
    // tightest of all is kept.
    if (hierarchy == "0" && controllers.empty())
      tightest = Tighter(tightest, V2Quota(path, read));
    else if (NamesCpuController(controllers))
      tightest = Tighter(tightest, V1Quota(path, read));
  }
  return tightest;
}

unsigned ThreadsForThisProcess() {
  const std::optional<std::string> cgroup = ReadSmallFile("/proc/self/cgroup");
  return ThreadsAllowed(CpusInAffinityMask(), std::thread::hardware_concurrency(),
                        cgroup ? CgroupCpuQuota(*cgroup, ReadSmallFile) : std::nullopt);
}

}  // namespace comb1x2
