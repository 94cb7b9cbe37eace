#pragma once
// The threads of a walk: the helpers are all created before any of them starts (so that their
// creation does not compete with the reads for the process's memory map), and the caller works
// as thread 0 beside them. They share the process's descriptor table: a table of their own
// (unshare) measured no faster here, and leaves a descriptor number meaning different files on
// different threads. Where the system refuses a thread, the work goes on with the threads
// it got. A throw on any thread stops the others (through `stop`), every thread is joined, and
// the first exception is thrown again on the caller's thread.
#include <functional>
#include <optional>

namespace comb1x2 {

struct ThreadWork {
  std::function<void(unsigned worker)> work;  // on each thread, 0 (the caller's) to threads - 1
  std::function<void()> stop;                 // makes every work return soon; may run twice
};

// Runs the work on up to `threads` threads and returns how many ran it, once every work has
// returned. `normal_end` is asked then, where nothing was thrown: where it answers true the
// helpers are detached and end by themselves, touching nothing of the work again (their exit is
// not waited for); otherwise every helper is joined.
unsigned RunOnThreads(unsigned threads, const ThreadWork& work,
                      const std::function<bool()>& normal_end);

// For the tests: the creations of a run from the n-th helper on (0 the first) are refused as the
// system refuses a thread it cannot create. None: every creation is attempted.
void RefuseThreadCreationFrom(std::optional<unsigned> nth);

}  // namespace comb1x2
