/*
 * Reads the prize of each category from an argument or a file, multiplies it by the columns in
 * that category and shares the total among the members. ParsePrizeList and ParsePrizeFile differ
 * only in how they cut the text: both hand their entries to ParseEntry, which uses ParseAmount.
 * WriteMoney and MoneyJson then start from ComputeWinnings, take their rows from ShownCategories
 * and call ShareOut only when there are members. Amounts stay whole cents throughout, and only
 * Euros puts in the separators.
 */
#include "comb1x2/text/prize_money.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/prize_report.h"
#include "comb1x2/text/text_lines.h"

namespace comb1x2 {
namespace {

constexpr int kLowestPaidCategory = 10;  // the categories the pools pay; lower ones when given

// std::to_string has no 128-bit overload, so the digits are peeled off from the last one. The
// do-while gives \"0\" for zero, where a plain while would give an empty string.
std::string Digits(CentsSum value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "14=75,50": the category and its prize, a prize of 0 being no prize.
bool ParseEntry(std::string_view entry, PrizeList& prizes, std::string& reason) {
  entry = Trimmed(entry);
  const size_t equals = entry.find('=');
  const std::string_view category = Trimmed(entry.substr(0, equals));
  // The order matters: std::stoi throws on text without digits or on a number too large, so it
  // runs only after both the digits and the length of at most two are checked.
  if (equals == std::string_view::npos || !AllDigits(category) || category.size() > 2 ||
      std::stoi(std::string(category)) > scrutiny::kAllFifteen) {
    reason = "se espera ACIERTOS=IMPORTE, con ACIERTOS de 0 a 15: " + std::string(entry);
    return false;
  }
  const int hits = std::stoi(std::string(category));
  const std::string_view amount = Trimmed(entry.substr(equals + 1));
  const std::optional<Cents> cents = ParseAmount(amount);
  if (!cents) {
    reason = "importe no válido para " + HitsInWords(hits) + ": «" + std::string(amount) +
             "» (euros con hasta dos decimales tras ',' o '.', sin separador de miles, como mucho "
             "999999999,99)";
    return false;
  }
  // This tests whether the category was given, not its value, so \"14=0;14=75\" is refused as a
  // repeat too.
  if (prizes[hits]) {
    reason = "la categoría de " + HitsInWords(hits) + " está dos veces";
    return false;
  }
  prizes[hits] = *cents;
  return true;
}

// Highest category first. Those from 15 down to 10 are listed even without a prize, the lower ones
// only with a prize above 0.
std::vector<int> ShownCategories(const PrizeList& prizes) {
  std::vector<int> shown;
  for (int hits = scrutiny::kAllFifteen; hits >= 0; --hits)
    if (hits >= kLowestPaidCategory || prizes[hits].value_or(0) != 0) shown.push_back(hits);
  return shown;
}

std::string RightAligned(const std::string& text, size_t width) {
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

bool HasPrize(const PrizeList& prizes, int hits) { return prizes[hits].value_or(0) != 0; }

}  // namespace

std::optional<Cents> ParseAmount(std::string_view text) {
  const size_t mark = text.find_first_of(",.");
  const std::string_view euros = text.substr(0, mark);
  const std::string_view decimals = mark == std::string_view::npos ? "" : text.substr(mark + 1);
  // Nine digits of euros and two decimals give at most 99,999,999,999 cents, which is
  // kLargestPrize. \"1.234\" is refused because the first mark starts the decimals and three of
  // them are too many.
  if (!AllDigits(euros) || euros.size() > 9) return std::nullopt;
  if (mark != std::string_view::npos && (!AllDigits(decimals) || decimals.size() > 2))
    return std::nullopt;
  Cents cents = 0;
  for (char c : euros) cents = cents * 10 + static_cast<Cents>(c - '0');
  cents *= 100;
  // The first decimal counts tens of cents: \"75,5\" gives 7500 + 50 = 7550.
  if (!decimals.empty()) cents += static_cast<Cents>(decimals[0] - '0') * 10;
  if (decimals.size() == 2) cents += static_cast<Cents>(decimals[1] - '0');
  return cents;
}

bool ParsePrizeList(std::string_view list, PrizeList& prizes, std::string& reason) {
  prizes = {};
  while (!list.empty()) {
    const size_t end = std::min(list.find(';'), list.size());
    // Blank pieces are skipped, so a closing ';' does no harm. On failure the entries read before
    // the bad one stay in prizes.
    if (!Trimmed(list.substr(0, end)).empty() && !ParseEntry(list.substr(0, end), prizes, reason))
      return false;
    // The last piece has no ';' after it, and remove_prefix beyond the end is undefined, hence the
    // limit.
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return true;
}

bool ParsePrizeFile(std::string_view text, PrizeList& prizes, std::string& reason) {
  prizes = {};
  for (const NumberedLine& line : ContentLines(text)) {
    if (!ParseEntry(line.text, prizes, reason)) {
      reason = "línea " + std::to_string(line.number) + ": " + reason;
      return false;
    }
  }
  return true;
}

Winnings ComputeWinnings(const scrutiny::HitTally& tally, const PrizeList& prizes) {
  Winnings winnings;
  for (int hits = 0; hits < scrutiny::kPrizeCategories; ++hits) {
    // The count is widened before the product. In 64 bits, 2^32 columns at the largest prize,
    // about 4.3 x 10^20 cents, would wrap around.
    winnings.per_category[hits] = CentsSum{tally.prizes[hits]} * prizes[hits].value_or(0);
    winnings.total += winnings.per_category[hits];
  }
  return winnings;
}

Shares ShareOut(CentsSum total, uint64_t members) {
  // Without members there is nothing to divide by, so the whole total goes to the syndicate.
  // Otherwise 1000 cents among 3 give 333 each and 1 left over.
  if (members == 0) return {0, total};
  return {total / members, total % members};
}

std::string Euros(CentsSum cents) {
  const std::string euros = Digits(cents / 100);
  std::string grouped;
  for (size_t i = 0; i < euros.size(); ++i) {
    // A dot goes before each digit that has a multiple of three digits from it to the end: in
    // \"1234567\" before the 2 and the 5, giving \"1.234.567\".
    if (i > 0 && (euros.size() - i) % 3 == 0) grouped += '.';
    grouped += euros[i];
  }
  const int rest = static_cast<int>(cents % 100);
  return grouped + ',' + static_cast<char>('0' + rest / 10) + static_cast<char>('0' + rest % 10);
}

void WriteMoney(std::ostream& out, const scrutiny::HitTally& tally, const MoneyRequest& request) {
  const Winnings winnings = ComputeWinnings(tally, request.prizes);
  out << "PREMIOS EN EUROS\n"
      << "Categoría      Columnas           Premio         Ganancias\n";
  for (const int hits : ShownCategories(request.prizes)) {
    out << HitsLabel(hits) << RightAligned(Grouped(tally.prizes[hits]), 12);
    if (HasPrize(request.prizes, hits))
      out << RightAligned(Euros(*request.prizes[hits]), 17)
          << RightAligned(Euros(winnings.per_category[hits]), 18);
    else
      out << RightAligned("sin premio", 17) << RightAligned("-", 18);
    out << "\n";
  }
  // The label's 5 characters and these 53 make 58, the same as 11 + 12 + 17 + 18 in the rows
  // above, so the total ends under the winnings.
  out << "Total" << RightAligned(Euros(winnings.total), 53) << "\n";
  if (request.members == 0) return;
  const Shares shares = ShareOut(winnings.total, request.members);
  out << "Cada socio (" << Grouped(request.members) << "): " << Euros(shares.each) << "\n"
      << "Céntimos que no se reparten, para la peña: " << Euros(shares.syndicate) << "\n";
}

std::string MoneyJson(const scrutiny::HitTally& tally, const MoneyRequest& request) {
  const Winnings winnings = ComputeWinnings(tally, request.prizes);
  std::string json = "{\"categories\": [";
  const std::vector<int> shown = ShownCategories(request.prizes);
  for (size_t i = 0; i < shown.size(); ++i) {
    const int hits = shown[i];
    // Amounts go out as plain whole cents. HasPrize is asked first because the prize may be
    // absent; a prize of 0 is also written as null.
    json += std::string(i > 0 ? ", " : "") + "{\"hits\": " + std::to_string(hits) +
            ", \"columns\": " + std::to_string(tally.prizes[hits]) + ", \"prize_cents\": " +
            (HasPrize(request.prizes, hits) ? Digits(*request.prizes[hits]) : "null") +
            ", \"winnings_cents\": " + Digits(winnings.per_category[hits]) + "}";
  }
  json += "], \"total_cents\": " + Digits(winnings.total);
  if (request.members != 0) {
    const Shares shares = ShareOut(winnings.total, request.members);
    json += ", \"members\": " + std::to_string(request.members) +
            ", \"share_cents\": " + Digits(shares.each) +
            ", \"syndicate_cents\": " + Digits(shares.syndicate);
  }
  return json + "}";
}

}  // namespace comb1x2
