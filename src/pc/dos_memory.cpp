/*
 * Hands out the PC's conventional memory in paragraphs, first fit, from a list of runs kept on the
 * host side. Allocating splits a free run and freeing merges neighbours again, so the runs stay in
 * address order and cover the arena without gaps. ResetArena must come first: until then the list
 * is empty and no allocation succeeds.
 */
#include "pc/dos_memory.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "pc/dos_call.h"

namespace pc::dos {
namespace {

// The arena as a list of runs in address order. A run is a header paragraph at `header` and
// `paragraphs` of data behind it; free runs next to each other are merged.
struct Run {
  uint16_t header = 0;
  uint32_t paragraphs = 0;
  bool used = false;
};

struct Arena {
  std::vector<Run> runs;
  uint16_t start = kArenaStartSegment;
  uint16_t end = kArenaEndSegment;
};

Arena arena;

void MergeFreeRuns() {
  for (size_t i = 0; i + 1 < arena.runs.size();) {
    Run& a = arena.runs[i];
    const Run& b = arena.runs[i + 1];
    if (!a.used && !b.used) {
      // The header of the swallowed run becomes data too, hence the 1. The index stays put so that
      // the grown run can also take in the next one.
      a.paragraphs += 1 + b.paragraphs;
      arena.runs.erase(arena.runs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    } else {
      ++i;
    }
  }
}

uint16_t LargestFree() {
  uint32_t largest = 0;
  for (const Run& r : arena.runs)
    if (!r.used) largest = std::max(largest, r.paragraphs);
  return static_cast<uint16_t>(std::min<uint32_t>(largest, 0xFFFF));
}

}  // namespace

AllocateReply AllocateMemory(uint16_t paragraphs) {
  if (auto injected = EnterDos(0x48)) return {true, *injected, LargestFree()};
  for (size_t i = 0; i < arena.runs.size(); ++i) {
    Run& r = arena.runs[i];
    if (r.used || r.paragraphs < paragraphs) continue;
    const uint32_t rest = r.paragraphs - paragraphs;
    r.used = true;
    if (rest > 0) {
      // The remainder becomes a free run behind a header of its own.
      r.paragraphs = paragraphs;
      // Taking 30 of 100 paragraphs at header 0x1000 leaves 70: one for the new header at 0x101F
      // and 69 of data. A rest of 1 makes a free run with no data.
      const Run tail{static_cast<uint16_t>(r.header + 1 + paragraphs), rest - 1, false};
      arena.runs.insert(arena.runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    }
    // Indexed afresh because the insert may have moved the runs and left r dangling. The caller
    // gets the data segment, one past the header.
    return {false, static_cast<uint16_t>(arena.runs[i].header + 1), 0};
  }
  return {true, kInsufficientMemory, LargestFree()};
}

DosReply FreeMemory(uint16_t segment) {
  if (auto injected = EnterDos(0x49)) return DosReply::Error(*injected);
  for (Run& r : arena.runs) {
    // Only the exact data segment of a used run matches, so freeing a block twice fails the second
    // time.
    if (r.header + 1 == segment && r.used) {
      r.used = false;
      MergeFreeRuns();
      return DosReply::Value(0);
    }
  }
  return DosReply::Error(kInvalidBlock);
}

void ResetArena(uint16_t start_segment, uint16_t end_segment) {
  arena = Arena{};
  arena.start = start_segment;
  // An end at or below the start is raised to leave room for one header, which keeps the
  // subtraction below from going negative.
  arena.end = std::max<uint16_t>(end_segment, static_cast<uint16_t>(start_segment + 1));
  arena.runs.push_back(
      {start_segment, static_cast<uint32_t>(arena.end - start_segment - 1), false});
}

uint32_t ArenaUsedParagraphs() {
  uint32_t used = 0;
  for (const Run& r : arena.runs)
    if (r.used) used += 1 + r.paragraphs;
  return used;
}

int ArenaBlocksInUse() {
  return static_cast<int>(
      std::count_if(arena.runs.begin(), arena.runs.end(), [](const Run& r) { return r.used; }));
}

// Goes around EnterDos, so an error injected for 48h does not affect it.
uint16_t LargestFreeBlock() { return LargestFree(); }

uint16_t BlockParagraphs(uint16_t segment) {
  for (const Run& r : arena.runs)
    if (r.used && r.header + 1 == segment) return static_cast<uint16_t>(r.paragraphs);
  return 0;
}

}  // namespace pc::dos
