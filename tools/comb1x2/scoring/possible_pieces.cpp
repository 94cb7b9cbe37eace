#include "comb1x2/scoring/possible_pieces.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace comb1x2 {

void ForEachPiece(size_t pieces, unsigned threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  const auto take_pieces = [&] {
    for (size_t piece; (piece = next.fetch_add(1, std::memory_order_relaxed)) < pieces;)
      work(piece);
  };
  const size_t helpers = std::min<size_t>(threads, pieces);
  std::vector<std::jthread> others;
  try {
    for (size_t t = 1; t < helpers; ++t) others.emplace_back(take_pieces);
  } catch (const std::system_error&) {
    // No room for another thread (a memory or process limit): those started and this one do
    // all the pieces between them.
  }
  take_pieces();
}

}  // namespace comb1x2
