#pragma once
// Text as a JSON string: quoted, with quotes, backslashes and control bytes escaped. The tool's
// texts are UTF-8 and pass as they are.
#include <string>
#include <string_view>

namespace comb1x2 {

std::string JsonString(std::string_view text);

}  // namespace comb1x2
