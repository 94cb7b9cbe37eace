#pragma once
// Text put into an HTML page.
#include <string>
#include <string_view>

namespace comb1x2 {

// The text with &, <, > and " written as entities.
std::string HtmlEscaped(std::string_view text);

}  // namespace comb1x2
