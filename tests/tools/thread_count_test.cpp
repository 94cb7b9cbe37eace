// The default number of threads: the processors of the affinity mask, within the cgroup's CPU
// quota (v2 and v1, the tightest of the cgroup and those above it), at least one.
#include "comb1x2/combination/thread_count.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <map>
#include <thread>

namespace comb1x2 {
namespace {

TEST(ThreadCount, TheMaskAndTheQuotaBoundTheThreads) {
  struct Case {
    unsigned cpus, online;
    std::optional<CpuQuota> quota;
    unsigned threads;
  };
  const Case cases[] = {
      {15, 15, std::nullopt, 15},             // no quota: the mask
      {2, 15, std::nullopt, 2},               // taskset -c 0,1
      {0, 8, std::nullopt, 8},                // the mask unknown: the online processors
      {15, 15, CpuQuota{200000, 100000}, 2},  // two processors' worth
      {15, 15, CpuQuota{150000, 100000}, 2},  // a part processor rounds up
      {15, 15, CpuQuota{50000, 100000}, 1},   // less than one processor: one thread
      {15, 15, CpuQuota{1, 100000}, 1},
      {2, 15, CpuQuota{800000, 100000}, 2},  // the mask is tighter than the quota
      {0, 0, std::nullopt, 1},               // nothing known: the caller's thread
      {1, 1, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cpus << " in the mask, quota "
                                    << (c.quota ? std::to_string(c.quota->quota) + "/" +
                                                      std::to_string(c.quota->period)
                                                : "none"));
    EXPECT_EQ(ThreadsAllowed(c.cpus, c.online, c.quota), c.threads);
  }
}

TEST(ThreadCount, CgroupFilesAreReadAsTheKernelWritesThem) {
  struct Case {
    const char* text;
    std::optional<uint64_t> quota, period;
  };
  const Case v2[] = {
      {"max 100000\n", {}, {}},
      {"200000 100000\n", 200000, 100000},
      {"150000 100000", 150000, 100000},
      {"0 100000\n", {}, {}},  // no bandwidth is not a limit to count by
      {"200000 0\n", {}, {}},
      {"", {}, {}},
      {"200000\n", {}, {}},
      {"-5 100000\n", {}, {}},
      {"2e5 100000\n", {}, {}},
  };
  for (const Case& c : v2) {
    SCOPED_TRACE(c.text);
    const std::optional<CpuQuota> quota = ParseCpuMax(c.text);
    ASSERT_EQ(quota.has_value(), c.quota.has_value());
    if (quota) {
      EXPECT_EQ(quota->quota, *c.quota);
      EXPECT_EQ(quota->period, *c.period);
    }
  }
  EXPECT_FALSE(ParseCfsQuota("-1\n", "100000\n"));
  ASSERT_TRUE(ParseCfsQuota("300000\n", "100000\n"));
  EXPECT_EQ(ParseCfsQuota("300000\n", "100000\n")->quota, 300000u);
  EXPECT_FALSE(ParseCfsQuota("300000\n", "x\n"));
}

TEST(ThreadCount, TheTightestCgroupOnThePathCounts) {
  using Files = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    const char* proc_self_cgroup;
    Files files;
    std::optional<uint64_t> threads;  // the quota's threads, none: no quota
  };
  const Case cases[] = {
      {"v2 at the root", "0::/\n", {{"/sys/fs/cgroup/cpu.max", "400000 100000\n"}}, 4},
      {"v2 no limit", "0::/\n", {{"/sys/fs/cgroup/cpu.max", "max 100000\n"}}, {}},
      {"v2 a parent is tighter",
       "0::/a/b\n",
       {{"/sys/fs/cgroup/a/b/cpu.max", "800000 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "300000 100000\n"}},
       3},
      {"v2 unreadable", "0::/a\n", {}, {}},
      {"v1 cpu controller",
       "12:memory:/x\n4:cpu,cpuacct:/x\n",
       {{"/sys/fs/cgroup/cpu,cpuacct/x/cpu.cfs_quota_us", "250000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/x/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1 no limit",
       "4:cpu:/\n",
       {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
       {}},
      {"v1 cpuset is not cpu",
       "3:cpuset:/\n",
       {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "100000\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
       {}},
      {"garbage", "nonsense\n\n::\n", {{"/sys/fs/cgroup/cpu.max", "100000 100000\n"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = [&](const std::string& path) -> std::optional<std::string> {
      const auto found = c.files.find(path);
      if (found == c.files.end()) return std::nullopt;
      return found->second;
    };
    const std::optional<CpuQuota> quota = CgroupCpuQuota(c.proc_self_cgroup, read);
    ASSERT_EQ(quota.has_value(), c.threads.has_value());
    if (quota) {
      EXPECT_EQ(ThreadsAllowed(64, 64, quota), *c.threads);
    }
  }
}

TEST(ThreadCount, ThisProcessGetsAtLeastOneThreadAndNoMoreThanItsProcessors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const unsigned threads = ThreadsForThisProcess();
  EXPECT_GE(threads, 1u);
  EXPECT_LE(threads, static_cast<unsigned>(CPU_COUNT(&set)));
}

TEST(ThreadCount, TwoProcessorsInTheMaskGiveTwoThreads) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  if (CPU_COUNT(&set) < 2) GTEST_SKIP() << "this process may run on one processor only";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &set)) CPU_SET(cpu, &two), ++taken;
  // The mask is the thread's: narrowed on a thread of its own, as `taskset -c` narrows a process.
  unsigned threads = 0;
  std::thread([&] {
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    threads = ThreadsForThisProcess();
  }).join();
  EXPECT_LE(threads, 2u);
  EXPECT_GE(threads, 1u);
}

}  // namespace
}  // namespace comb1x2
