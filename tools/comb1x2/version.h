#pragma once
// The version the tools give with --version.
namespace comb1x2 {

inline constexpr const char* kVersion = "1.0";

}  // namespace comb1x2
