#include "comb1x2/combination/parallel_walk.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "comb1x2/combination/helper_threads.h"
#include "comb1x2/combination/thread_count.h"

namespace comb1x2 {
namespace {

// Where the bytes are handed on in order, the files in flight are held whole: a few a thread.
constexpr uint32_t kBuffersPerThread = 4;

// One place of the window: how its file's visit ended.
struct Slot {
  FileTask task;
  bool visited = false;
  bool passed = false;
  WalkStop stop;
};

class Walk {
 public:
  Walk(const HostCombination& combination, unsigned threads, const FileVisitors& visitors)
      : combination_(combination),
        visitors_(visitors),
        slots_(WindowOf(threads)),
        in_flight_(visitors.ordered_bytes ? kBuffersPerThread * threads : WindowOf(threads)) {
    if (visitors.ordered_bytes)
      buffers_.assign(in_flight_, std::vector<uint8_t>(scrutiny::kColumnBufferBytes));
  }

  void Work(unsigned worker) {
    std::vector<uint8_t> own(visitors_.ordered_bytes ? 0 : scrutiny::kColumnBufferBytes);
    for (;;) {
      std::optional<uint32_t> k = Claim();
      if (!k) return;
      Slot& slot = slots_[*k % slots_.size()];
      slot.task.worker = worker;
      slot.task.slot = static_cast<unsigned>(*k % slots_.size());
      WalkStop stop;
      std::vector<uint8_t>& buffer = visitors_.ordered_bytes ? buffers_[*k % in_flight_] : own;
      const bool passed = ReadColumnFile(combination_, *k, buffer, slot.task.file, stop) &&
                          visitors_.visit(slot.task, stop);
      Finish(slot, passed, stop);
    }
  }

  bool Outcome(WalkStop& stop) const {
    if (failed_) stop = first_stop_;
    return !failed_;
  }

  // After a throw: no file is claimed or handed on any more, and every waiting thread wakes.
  void Abort() {
    const std::lock_guard lock(mutex_);
    failed_ = true;
    slot_freed_.notify_all();
  }

 private:
  // The next file, once its slot (and buffer) is free; none when the walk is over.
  std::optional<uint32_t> Claim() {
    std::unique_lock lock(mutex_);
    slot_freed_.wait(
        lock, [&] { return failed_ || next_ >= FileCount() || next_ < handed_on_ + in_flight_; });
    if (failed_ || next_ >= FileCount()) return std::nullopt;
    return next_++;
  }

  // Records the visit, then hands on in order every file that is ready, unless another thread
  // is doing so already (it sees this one before it stops).
  void Finish(Slot& slot, bool passed, const WalkStop& stop) {
    std::unique_lock lock(mutex_);
    slot.visited = true;
    slot.passed = passed;
    slot.stop = stop;
    if (handing_on_) return;
    handing_on_ = true;
    const uint32_t waited_for = handed_on_;
    for (;;) {
      Slot& first = slots_[handed_on_ % slots_.size()];
      if (failed_ || handed_on_ >= FileCount() || !first.visited) break;
      if (!first.passed) {
        failed_ = true;
        first_stop_ = first.stop;
        break;
      }
      if (visitors_.in_order) {
        lock.unlock();
        visitors_.in_order(first.task);
        lock.lock();
      }
      first.visited = false;
      ++handed_on_;
    }
    handing_on_ = false;
    if (failed_ || handed_on_ != waited_for) slot_freed_.notify_all();
  }

  uint32_t FileCount() const { return combination_.header.file_count; }

  const HostCombination& combination_;
  const FileVisitors& visitors_;
  std::vector<Slot> slots_;
  const uint32_t in_flight_;                   // files claimed and not yet handed on, at most
  std::vector<std::vector<uint8_t>> buffers_;  // with ordered bytes: one per file in flight
  std::mutex mutex_;
  std::condition_variable slot_freed_;
  uint32_t next_ = 0;       // the next file to claim
  uint32_t handed_on_ = 0;  // files handed on in order
  bool handing_on_ = false;
  bool failed_ = false;
  WalkStop first_stop_;
};

// Where nothing is handed on in order, the threads need not wait for one another: each takes the
// next file, and only a fault is recorded, the one of the first file keeping its place. Files
// after a fault are not started.
class UnorderedWalk {
 public:
  UnorderedWalk(const HostCombination& combination, const FileVisitors& visitors)
      : combination_(combination), visitors_(visitors) {}

  void Work(unsigned worker) {
    std::vector<uint8_t> buffer(scrutiny::kColumnBufferBytes);
    // No window here: a thread's own slot is the one it is at, so no two visits share one.
    FileTask task{worker, worker, {}};
    for (uint32_t k; !aborted_.load() &&
                     (k = next_.fetch_add(1)) < combination_.header.file_count &&
                     k < first_fault_.load();) {
      WalkStop stop;
      if (ReadColumnFile(combination_, k, buffer, task.file, stop) && visitors_.visit(task, stop))
        continue;
      const std::lock_guard lock(mutex_);
      if (k < first_fault_) {
        first_fault_ = k;
        first_stop_ = stop;
      }
    }
  }

  bool Outcome(WalkStop& stop) const {
    if (first_fault_ == kNoFault) return true;
    stop = first_stop_;
    return false;
  }

  // After a throw: no file is started any more.
  void Abort() { aborted_ = true; }

 private:
  static constexpr uint32_t kNoFault = UINT32_MAX;
  const HostCombination& combination_;
  const FileVisitors& visitors_;
  std::atomic<uint32_t> next_{0};
  std::atomic<uint32_t> first_fault_{kNoFault};
  std::atomic<bool> aborted_{false};
  std::mutex mutex_;  // over first_stop_ and the writes of first_fault_
  WalkStop first_stop_;
};

// The walk's Work on `threads` threads, the caller's among them. A walk that ends with every
// file visited leaves its helpers to end by themselves; one that stops early, or a throw, joins
// them.
template <class AnyWalk>
bool RunWalk(AnyWalk& walk, unsigned threads, WalkStop& stop) {
  bool passed = false;
  RunOnThreads(threads,
               {[&walk](unsigned worker) { walk.Work(worker); }, [&walk] { walk.Abort(); }},
               [&] { return passed = walk.Outcome(stop); });
  return passed;
}

}  // namespace

unsigned DefaultThreads() { return ThreadsForThisProcess(); }

bool WalkColumnFilesInParallel(const HostCombination& combination, unsigned threads,
                               const FileVisitors& visitors, WalkStop& stop) {
  threads = std::max(1u, std::min<unsigned>(threads, combination.header.file_count));
  if (!visitors.in_order) {
    UnorderedWalk walk(combination, visitors);
    return RunWalk(walk, threads, stop);
  }
  Walk walk(combination, threads, visitors);
  return RunWalk(walk, threads, stop);
}

}  // namespace comb1x2
