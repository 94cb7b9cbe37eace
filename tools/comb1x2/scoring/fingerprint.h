#pragma once
// The fingerprint of a combination: the SHA-256 of its files read one after another, so that it
// equals `sha256sum` of the files concatenated in order. The hash comes from the crypto library;
// the bytes are fed to it in order as the files are read.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct evp_md_ctx_st;

namespace comb1x2 {

struct Sha256 {
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context{nullptr, nullptr};
};
// false when the crypto library cannot give the hash.
bool StartSha256(Sha256& sha);
void AddToSha256(Sha256& sha, std::span<const uint8_t> bytes);
// What of a file was hashed, for a caller that reads the file again and must know it is the
// same: its size, and its first bytes up to `limit`.
struct HashedFile {
  uint64_t limit = 0;
  std::vector<uint8_t> first;
  uint64_t size = 0;
};
// The whole file. false with the reason when it cannot be read.
bool AddFileToSha256(Sha256& sha, const std::filesystem::path& file, std::string& reason,
                     HashedFile* hashed = nullptr);
// Lower-case hex, as sha256sum writes it.
std::string FinishSha256(Sha256& sha);

}  // namespace comb1x2
