/*
 * Feeds files into one running SHA-256 in pieces of at most 64 KiB, so the digest depends on the
 * order of the calls. Starting must succeed before bytes are added. Finishing ends the hash, and
 * another needs a new start.
 */
#include "comb1x2/scoring/fingerprint.h"

#include <openssl/evp.h>

#include <vector>

#include "comb1x2/combination/host_files.h"

namespace comb1x2 {

bool StartSha256(Sha256& sha) {
  // The deleter is set along with the context, as the default one is null.
  sha.context = {EVP_MD_CTX_new(), EVP_MD_CTX_free};
  return sha.context && EVP_DigestInit_ex(sha.context.get(), EVP_sha256(), nullptr) == 1;
}

void AddToSha256(Sha256& sha, std::span<const uint8_t> bytes) {
  EVP_DigestUpdate(sha.context.get(), bytes.data(), bytes.size());
}

// After a failed read the pieces already added stay in the hash, so it must be started again.
bool AddFileToSha256(Sha256& sha, const std::filesystem::path& file, std::string& reason,
                     HashedFile* hashed) {
  OpenedFile opened;
  if (!OpenForReading(file, opened, reason)) return false;
  if (hashed != nullptr) hashed->size = opened.size;
  std::vector<uint8_t> buffer(1 << 16);
  bool read = true;
  for (uint64_t left = opened.size; read && left > 0;) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
    read = ReadExactly(opened, std::span(buffer).first(piece), reason);
    if (read) AddToSha256(sha, std::span(buffer).first(piece));
    // With a limit of 100000, the first full piece keeps 65536 bytes and the second 34464.
    if (read && hashed != nullptr && hashed->first.size() < hashed->limit) {
      const size_t kept =
          static_cast<size_t>(std::min<uint64_t>(piece, hashed->limit - hashed->first.size()));
      hashed->first.insert(hashed->first.end(), buffer.begin(), buffer.begin() + kept);
    }
    left -= piece;
  }
  Close(opened);
  if (!read) reason = "no se puede leer " + file.filename().string() + ": " + reason;
  return read;
}

std::string FinishSha256(Sha256& sha) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(sha.context.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: 0x3A gives "3a".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace comb1x2
