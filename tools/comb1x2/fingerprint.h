#pragma once
// The fingerprint of a combination: the SHA-256 of its files read one after another, so that it
// equals `sha256sum` of the files concatenated in order. The hash comes from the crypto library.
#include <filesystem>
#include <string>
#include <vector>

namespace comb1x2 {

// Lower-case hex, as sha256sum writes it. false with the reason when a file cannot be read.
bool Sha256OfFiles(const std::vector<std::filesystem::path>& files, std::string& hex,
                   std::string& reason);

}  // namespace comb1x2
