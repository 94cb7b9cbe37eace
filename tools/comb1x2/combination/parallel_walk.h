#pragma once
// The walk over the column files on several threads: each thread takes the next file, reads it
// into a buffer of its own and visits it there, so that every file is read once and examined by
// the thread that read it. What must see the files in order (the first fault, a listing, a
// fingerprint) is handed them in file order through a window of a few files per thread: a thread
// does not run further ahead of the first file not yet handed on than the window allows, so the
// memory of the walk does not grow with the combination.
#include <functional>

#include "comb1x2/combination/host_walk.h"
#include "scrutiny/core/column_scan.h"

namespace comb1x2 {

struct FileTask {
  unsigned worker = 0;  // the thread, 0 to threads - 1
  unsigned slot = 0;    // the file's place in the window, 0 to WindowOf(threads) - 1
  ColumnFile file;
};

struct FileVisitors {
  // In the thread that read the file, while other threads read and visit theirs: it may change
  // only the worker's own state and the slot's. Returning false stops the walk at this file.
  std::function<bool(const FileTask& task, WalkStop& stop)> visit;
  // In file order, one file at a time, once every file before it was handed on; the slot holds
  // what the visit left there. May be empty.
  std::function<void(const FileTask& task)> in_order;
  // Whether in_order reads the file's bytes: then every slot keeps a buffer of its own until its
  // file is handed on. Otherwise each thread reads into one buffer, and in_order must not touch
  // the task's file bytes.
  bool ordered_bytes = false;
  // Where given, the test takes each file's scan from it instead of scanning the file itself: a
  // scan that counts the file as it goes (in the thread that read it, as visit). May be empty.
  std::function<scrutiny::ColumnScan(const FileTask& task)> scan = nullptr;
};

// Files in flight at most: the slots a caller keeps state for.
constexpr unsigned WindowOf(unsigned threads) { return 16 * threads; }

// Threads for a walk when the user names none: the processors this process may run on, within
// its cgroup's CPU quota.
unsigned DefaultThreads();

// Visits every column file of the combination. On a fault or a file that cannot be read, the
// first in file order is the one in `stop`; files after it may have been visited but are never
// handed on in order. One thread walks in the caller's thread. Where the system refuses threads
// the walk goes on with those it got, with the same outcome. A throw in a visitor, on any thread,
// stops the walk, and is thrown again here once every thread has left it.
bool WalkColumnFilesInParallel(const HostCombination& combination, unsigned threads,
                               const FileVisitors& visitors, WalkStop& stop);

}  // namespace comb1x2
