// What `possible` reads from outside, any bytes: the partial column (its first 15 bytes, or
// fewer) and the --odds file (the rest). Besides never crashing: a partial column taken has its
// unknown matches in order and its known signs as typed; odds taken give every unknown match
// three probabilities of at least 0 summing to 1, every other match 1/3 each; a refusal always
// says why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "comb1x2/scoring/possible_odds.h"
#include "comb1x2/scoring/possible_results.h"
#include "fuzz_input.h"

// Input: the length of the partial column (u8, at most 20), its bytes, then the odds file.

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "possible input: %s\n", what);
  std::abort();
}

void CheckPartial(const std::string& text, const comb1x2::PartialColumn& partial) {
  if (text.size() != screen::kMatches) Fail("a partial column of another length was taken");
  size_t u = 0;
  for (int m = 0; m < screen::kMatches; ++m) {
    const bool unknown = u < partial.unknown.size() && partial.unknown[u] == m;
    if (unknown != (text[m] == '?')) Fail("the unknown matches are not the '?'");
    if (unknown) {
      ++u;
      continue;
    }
    const screen::SignCode code = screen::SignOfMatch(partial.known, m);
    if (code != screen::SignCodeOfCharacter(static_cast<uint8_t>(text[m])))
      Fail("a known sign is not the one typed");
  }
  if (u != partial.unknown.size()) Fail("more unknown matches than '?'");
}

void CheckOdds(const comb1x2::PartialColumn& partial, const comb1x2::SignOdds& odds) {
  for (int m = 0; m < screen::kMatches; ++m) {
    const auto& p = odds[m];
    const bool unknown =
        std::find(partial.unknown.begin(), partial.unknown.end(), m) != partial.unknown.end();
    for (double x : p)
      if (!(x >= 0) || (!unknown && x != 1.0 / 3)) Fail("a probability out of place");
    if (std::fabs(p[0] + p[1] + p[2] - 1) > 1e-9) Fail("the probabilities do not sum to 1");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{{data, size}};
  const size_t length = std::min<size_t>(fuzzing::TakeByte(in), 20);
  const auto partial_bytes = fuzzing::TakeBytes(in, length);
  const std::string text(partial_bytes.begin(), partial_bytes.end());
  std::string why;
  const auto partial = comb1x2::ParsePartialColumn(text, &why);
  if (!partial) {
    if (why.empty()) Fail("a partial column refused without a reason");
    return 0;
  }
  CheckPartial(text, *partial);
  std::istringstream odds_file(std::string(in.rest.begin(), in.rest.end()));
  comb1x2::SignOdds odds;
  std::string reason;
  if (comb1x2::ReadOdds(odds_file, "odds", *partial, odds, reason))
    CheckOdds(*partial, odds);
  else if (reason.empty())
    Fail("odds refused without a reason");
  return 0;
}
