#pragma once
// The work of the possible prizes after the walk (the transform, the summary) is cut into pieces
// that do not depend on one another; a few threads take them in turn.
#include <cstddef>
#include <functional>

namespace comb1x2 {

// Runs work(0) ... work(pieces - 1), each once, on up to `threads` threads (the caller's among
// them; fewer where no more can be started). Pre: `work` throws nothing and touches only what
// its piece owns.
void ForEachPiece(size_t pieces, unsigned threads, const std::function<void(size_t)>& work);

}  // namespace comb1x2
