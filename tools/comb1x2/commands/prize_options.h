#pragma once
// The prize money a scrutiny is asked for on its command line: --prizes FILE|LIST and
// --members N.
#include <optional>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/text/prize_money.h"

namespace comb1x2 {

// The check of --members N: from 1 to kMostMembers.
std::string CheckMembers(const std::string& value);

// Nothing when --prizes is not given. A bad list is bad usage (status 2); a prize file that
// cannot be read or holds a bad line is refused (status 1).
// Pre: --members, if given, passed CheckMembers.
int ReadMoneyRequest(const CommandLine& split, const ToolStreams& io,
                     std::optional<MoneyRequest>& money);

}  // namespace comb1x2
