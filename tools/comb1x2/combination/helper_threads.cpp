#include "comb1x2/combination/helper_threads.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace comb1x2 {
namespace {

// Helper creations refused from this one on, for the tests; -1: none.
std::atomic<int> refused_from{-1};

// What the caller and its helpers share. Each helper holds it until it ends, so that a helper
// left to end by itself never touches the caller's frame after it said it was done.
struct Crew {
  std::atomic<bool> go{false};
  std::atomic<unsigned> working{0};  // helpers whose work has not returned
  std::mutex mutex;                  // over first
  std::exception_ptr first;
};

void Guarded(Crew& crew, const ThreadWork& work, unsigned worker) {
  try {
    work.work(worker);
  } catch (...) {
    {
      const std::lock_guard lock(crew.mutex);
      if (!crew.first) crew.first = std::current_exception();
    }
    work.stop();
  }
}

void HelperBody(const std::shared_ptr<Crew>& crew, const ThreadWork& work, unsigned worker) {
  crew->go.wait(false);
  Guarded(*crew, work, worker);
  if (crew->working.fetch_sub(1) == 1) crew->working.notify_all();
}

// The helpers of one run. Whatever ends the run, none is left joinable: leaving by a throw
// starts any that wait, stops the work and joins them.
class Helpers {
 public:
  Helpers(std::shared_ptr<Crew> crew, const ThreadWork& work)
      : crew_(std::move(crew)), work_(work) {}
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;
  ~Helpers() {
    if (threads_.empty()) return;
    Start();
    work_.stop();
    Join();
  }

  // false where the system (or the test seam) refused the thread.
  bool Create(unsigned worker) {
    const int refused = refused_from.load();
    if (refused >= 0 && threads_.size() >= static_cast<size_t>(refused)) return false;
    crew_->working.fetch_add(1);
    try {
      threads_.emplace_back(
          [crew = crew_, &work = work_, worker] { HelperBody(crew, work, worker); });
    } catch (const std::system_error&) {
      crew_->working.fetch_sub(1);
      return false;
    }
    return true;
  }
  void Start() {
    crew_->go = true;
    crew_->go.notify_all();
  }
  void AwaitTheirWork() {
    for (unsigned n; (n = crew_->working.load()) != 0;) crew_->working.wait(n);
  }
  void Join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }
  void Detach() {
    for (std::thread& thread : threads_) thread.detach();
    threads_.clear();
  }
  size_t Count() const { return threads_.size(); }

 private:
  std::shared_ptr<Crew> crew_;
  const ThreadWork& work_;
  std::vector<std::thread> threads_;
};

}  // namespace

unsigned RunOnThreads(unsigned threads, const ThreadWork& work,
                      const std::function<bool()>& normal_end) {
  auto crew = std::make_shared<Crew>();
  Helpers helpers(crew, work);
  for (unsigned worker = 1; worker < threads && helpers.Create(worker); ++worker) {
  }
  const unsigned ran = static_cast<unsigned>(helpers.Count()) + 1;
  helpers.Start();
  Guarded(*crew, work, 0);
  helpers.AwaitTheirWork();
  if (!crew->first && normal_end())
    helpers.Detach();
  else
    helpers.Join();
  if (crew->first) std::rethrow_exception(crew->first);
  return ran;
}

void RefuseThreadCreationFrom(std::optional<unsigned> nth) {
  refused_from = nth ? static_cast<int>(*nth) : -1;
}

}  // namespace comb1x2
