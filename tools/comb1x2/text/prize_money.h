#pragma once
// Prize money: the matchday's prize of each category (hits) turned into the syndicate's winnings
// and each member's share. Money is kept in whole cents, never in floating point. A prize fits in
// 64 bits; sums are taken in 128 bits, which no tally of 32-bit counts can overflow
// (16 categories x 2^32 columns x 10^11 cents < 2^73).
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "scrutiny/core/hit_count.h"

namespace comb1x2 {

using Cents = uint64_t;
using CentsSum = unsigned __int128;
// The largest prize of a category: 999.999.999,99 euros.
inline constexpr Cents kLargestPrize = 99'999'999'999;
inline constexpr uint64_t kMostMembers = 1'000'000;

// The prize of one column in each category (15 down to 0 hits); none where the matchday left the
// category without prize.
using PrizeList = std::array<std::optional<Cents>, scrutiny::kPrizeCategories>;

// "1234567,89", "1234567.89", "75", "75,5": euros with up to two decimals, no thousands separator.
std::optional<Cents> ParseAmount(std::string_view text);
// "15=AMOUNT;14=AMOUNT;..." or, from a file, one "15=AMOUNT" a line with '#' comments and blank
// lines. false with the reason (with its line for a file).
bool ParsePrizeList(std::string_view list, PrizeList& prizes, std::string& reason);
bool ParsePrizeFile(std::string_view text, PrizeList& prizes, std::string& reason);

struct Winnings {
  std::array<CentsSum, scrutiny::kPrizeCategories> per_category{};  // columns x prize
  CentsSum total = 0;
};
Winnings ComputeWinnings(const scrutiny::HitTally& tally, const PrizeList& prizes);

struct Shares {
  CentsSum each = 0;       // every member's share
  CentsSum syndicate = 0;  // the cents that do not divide, kept by the syndicate
};
Shares ShareOut(CentsSum total, uint64_t members);

// "1.234.567,89"
std::string Euros(CentsSum cents);

struct MoneyRequest {
  PrizeList prizes;
  uint64_t members = 0;  // 0: no shares asked for
};
// The table of the categories, the total and, with members, the shares.
void WriteMoney(std::ostream& out, const scrutiny::HitTally& tally, const MoneyRequest& request);
// {"categories": [{"hits": 15, "columns": n, "prize_cents": p|null, "winnings_cents": w}, ...],
//  "total_cents": t, "members": m, "share_cents": s, "syndicate_cents": r}; members onwards only
// when asked for.
std::string MoneyJson(const scrutiny::HitTally& tally, const MoneyRequest& request);

}  // namespace comb1x2
