/*
 * Turns --prizes and --members into a MoneyRequest. The value of --prizes is parsed as a list or
 * read as a file, and `money` is assigned only once everything has parsed, so a failure leaves it
 * as it was.
 */
#include "comb1x2/commands/prize_options.h"

#include "comb1x2/text/dos_text.h"

namespace comb1x2 {
namespace {

constexpr size_t kPrizeFileLimit = 64 * 1024;

std::optional<uint64_t> Members(const std::string& text) {
  // Seven digits are enough for 1000000 and keep the sum below far from overflow; leading zeros
  // count towards the seven.
  if (text.empty() || text.size() > 7) return std::nullopt;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n == 0 || n > kMostMembers) return std::nullopt;
  return n;
}

}  // namespace

std::string CheckMembers(const std::string& value) {
  return Members(value) ? "" : "--members va de 1 a 1000000: " + value;
}

int ReadMoneyRequest(const CommandLine& line, const ToolStreams& io,
                     std::optional<MoneyRequest>& money) {
  const auto prizes = line.options.find("--prizes");
  const auto members = line.options.find("--members");
  // Without --prizes there is nothing to share out, so --members alone is ignored.
  if (prizes == line.options.end()) return kExitDone;
  MoneyRequest request;
  std::string reason;
  const std::string& value = *prizes->second;
  // A list always holds '='; anything else names a file.
  if (value.find('=') != std::string::npos) {
    if (!ParsePrizeList(value, request.prizes, reason))
      return UsageError(io, "scrutinize", "--prizes: " + reason);
  } else {
    std::string text;
    if (!ReadTextInput(value, io.in, kPrizeFileLimit, text, reason)) return Refused(io, reason);
    if (!ParsePrizeFile(text, request.prizes, reason)) return Refused(io, value + ": " + reason);
  }
  // CheckMembers uses the same parser, so a checked value never falls back to 1 here.
  if (members != line.options.end()) request.members = Members(*members->second).value_or(1);
  money = request;
  return kExitDone;
}

}  // namespace comb1x2
