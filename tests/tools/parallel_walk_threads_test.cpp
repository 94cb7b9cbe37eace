// The walk on several threads itself: each file handed on once, in file order, with its own bytes
// where they are handed on; never more files in flight than the window, however far one slow
// file holds the others back; and of several files that stop the walk, the first in file order
// is the one kept.
#include "comb1x2/combination/parallel_walk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/helper_threads.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"

namespace comb1x2 {
namespace {

using testing_support::ScratchFolder;

constexpr uint32_t kFiles = 60;  // more than the window of the thread counts below

class ParallelWalkThreads : public testing::Test {
 protected:
  void SetUp() override {
    const size_t columns = (kFiles - 1) * scrutiny::kColumnsPerFullFile + 77;
    testing_support::WriteCombination(
        folder_.path, EncodeCombination(testing_support::SampleColumns(columns, 9), 1));
    WalkStop stop;
    ASSERT_TRUE(OpenHostCombination(folder_.path, combination_, stop)) << stop.reason;
    ASSERT_EQ(combination_.header.file_count, kFiles);
  }
  ScratchFolder folder_;
  HostCombination combination_;
};

TEST_F(ParallelWalkThreads, HandsOnEveryFileOnceInOrderWithinTheWindow) {
  for (bool ordered_bytes : {false, true}) {
    for (unsigned threads : {2u, 3u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, ordered bytes " << ordered_bytes);
      std::atomic<uint32_t> started{0}, handed_on{0}, most_in_flight{0};
      std::vector<uint32_t> order;  // only in_order writes it, one file at a time
      std::vector<bool> bytes_intact;
      const FileVisitors visitors{
          [&](const FileTask& task, WalkStop&) {
            const uint32_t in_flight = ++started - handed_on.load();
            for (uint32_t most = most_in_flight;
                 in_flight > most && !most_in_flight.compare_exchange_weak(most, in_flight);) {
            }
            // The first file holds back every hand-on: the others run ahead up to the window.
            if (task.file.k == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return true;
          },
          [&](const FileTask& task) {
            order.push_back(task.file.k);
            if (ordered_bytes) {
              const std::vector<uint8_t> on_disk =
                  testing_support::ReadBytes(folder_.path / ColumnFileName(task.file.k));
              bytes_intact.push_back(std::equal(on_disk.begin(), on_disk.end(),
                                                task.file.bytes.begin(), task.file.bytes.end()));
            }
            ++handed_on;
          },
          ordered_bytes};
      WalkStop stop;
      ASSERT_TRUE(WalkColumnFilesInParallel(combination_, threads, visitors, stop)) << stop.reason;
      std::vector<uint32_t> expected(kFiles);
      for (uint32_t k = 0; k < kFiles; ++k) expected[k] = k;
      EXPECT_EQ(order, expected);
      if (ordered_bytes) {
        EXPECT_EQ(bytes_intact, std::vector<bool>(kFiles, true));
      }
      EXPECT_LE(most_in_flight, WindowOf(threads));
      EXPECT_GT(most_in_flight, threads);  // the slow file did not stop the others
    }
  }
}

TEST_F(ParallelWalkThreads, OfSeveralFilesThatStopTheWalkTheFirstIsKept) {
  for (bool in_order : {false, true}) {
    for (unsigned threads : {1u, 2u, 15u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, in order " << in_order);
      std::atomic<uint32_t> last_handed_on{0};
      FileVisitors visitors{[&](const FileTask& task, WalkStop& stop) {
                              const uint32_t k = task.file.k;
                              if (k != 17 && k != 40 && k != 41) return true;
                              // The later stops come first in time.
                              if (k == 17)
                                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                              stop.reason = std::to_string(k);
                              return false;
                            },
                            [&](const FileTask& task) { last_handed_on = task.file.k; }};
      if (!in_order) visitors.in_order = nullptr;
      WalkStop stop;
      EXPECT_FALSE(WalkColumnFilesInParallel(combination_, threads, visitors, stop));
      EXPECT_EQ(stop.reason, "17");
      if (in_order) {
        EXPECT_EQ(last_handed_on, 16u);  // nothing past the stop is handed on
      }
    }
  }
}

// A visitor that throws on one thread: the walk stops, every thread leaves it, and the exception
// reaches the caller. The others wait in their visit until the throw, so that the thread that
// throws is sure to get a file.
TEST_F(ParallelWalkThreads, AThrowOnAnyThreadEndsTheWalkAndReachesTheCaller) {
  for (bool in_order : {false, true}) {
    for (unsigned threads : {2u, 15u}) {
      for (bool on_caller : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << threads << " threads, in order " << in_order
                     << (on_caller ? ", throw on the caller" : ", throw on a helper"));
        std::atomic<bool> thrown{false};
        std::atomic<uint32_t> handed_on{0};
        FileVisitors visitors{[&](const FileTask& task, WalkStop&) {
                                const bool thrower =
                                    on_caller ? task.worker == 0 : task.worker == 1;
                                if (thrower && !thrown.exchange(true)) {
                                  thrown.notify_all();
                                  throw std::runtime_error("visitor");
                                }
                                thrown.wait(false);
                                return true;
                              },
                              [&](const FileTask&) { ++handed_on; }};
        if (!in_order) visitors.in_order = nullptr;
        WalkStop stop;
        EXPECT_THROW(WalkColumnFilesInParallel(combination_, threads, visitors, stop),
                     std::runtime_error);
        EXPECT_TRUE(thrown);
        EXPECT_LT(handed_on, kFiles);
      }
    }
  }
}

TEST_F(ParallelWalkThreads, AThrowWhileHandingOnInOrderEndsTheWalk) {
  for (unsigned threads : {2u, 15u}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const FileVisitors visitors{[](const FileTask&, WalkStop&) { return true; },
                                [](const FileTask& task) {
                                  if (task.file.k == 5) throw std::runtime_error("in order");
                                }};
    WalkStop stop;
    EXPECT_THROW(WalkColumnFilesInParallel(combination_, threads, visitors, stop),
                 std::runtime_error);
  }
}

// A file that cannot be read stops the walk in every form (unordered, in order, in order with the
// bytes), the files before it handed on.
TEST_F(ParallelWalkThreads, AFileThatCannotBeReadStopsTheWalkInEveryForm) {
  std::filesystem::remove(folder_.path / ColumnFileName(30));
  for (int form = 0; form < 3; ++form) {
    for (unsigned threads : {2u, 15u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, form " << form);
      std::atomic<uint32_t> handed_on{0};
      FileVisitors visitors{[](const FileTask&, WalkStop&) { return true; },
                            [&](const FileTask&) { ++handed_on; }, form == 2};
      if (form == 0) visitors.in_order = nullptr;
      WalkStop stop;
      EXPECT_FALSE(WalkColumnFilesInParallel(combination_, threads, visitors, stop));
      EXPECT_NE(stop.reason.find(ColumnFileName(30)), std::string::npos) << stop.reason;
      if (form > 0) {
        EXPECT_EQ(handed_on, 30u);
      }
    }
  }
}

// Threads the system will not create: the walk goes on with those it got, the caller's at least,
// and every file is still handed on once, in order.
TEST_F(ParallelWalkThreads, RefusedThreadsLeaveTheWalkToTheOthers) {
  struct Refusal {
    ~Refusal() { RefuseThreadCreationFrom(std::nullopt); }
  } reset;
  for (bool in_order : {false, true}) {
    for (unsigned refused_from : {0u, 1u, 3u}) {
      SCOPED_TRACE(testing::Message()
                   << "refused from helper " << refused_from << ", in order " << in_order);
      RefuseThreadCreationFrom(refused_from);
      std::mutex mutex;
      std::set<unsigned> workers;
      std::vector<uint32_t> order;
      FileVisitors visitors{[&](const FileTask& task, WalkStop&) {
                              const std::lock_guard lock(mutex);
                              workers.insert(task.worker);
                              if (!in_order) order.push_back(task.file.k);
                              return true;
                            },
                            [&](const FileTask& task) { order.push_back(task.file.k); }};
      if (!in_order) visitors.in_order = nullptr;
      WalkStop stop;
      ASSERT_TRUE(WalkColumnFilesInParallel(combination_, 15, visitors, stop)) << stop.reason;
      EXPECT_LE(*workers.rbegin(), refused_from);  // no thread past the refusal ran
      std::sort(order.begin(), order.end());
      std::vector<uint32_t> expected(kFiles);
      for (uint32_t k = 0; k < kFiles; ++k) expected[k] = k;
      EXPECT_EQ(order, expected);
    }
  }
}

}  // namespace
}  // namespace comb1x2
