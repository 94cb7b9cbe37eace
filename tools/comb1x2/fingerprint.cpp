/*
 * Hashes a list of files as one stream of bytes. Sha256OfFiles owns one digest context and one
 * buffer and lends both to AddFile for each file in turn, so the order of the files changes the
 * result but their boundaries leave no mark.
 */
#include "comb1x2/fingerprint.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "comb1x2/host_files.h"

namespace comb1x2 {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Feeds the whole file to the digest in pieces of the buffer's size.
bool AddFile(EVP_MD_CTX* context, const std::filesystem::path& file, std::vector<uint8_t>& buffer,
             std::string& reason) {
  OpenedFile opened;
  if (!OpenForReading(file, opened, reason)) return false;
  bool read = true;
  // The size taken at opening sets how much is read: 150000 bytes go as 65536, 65536 and 18928,
  // and an empty file adds nothing.
  for (uint64_t left = opened.size; read && left > 0;) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
    read = ReadExactly(opened, std::span(buffer).first(piece), reason);
    if (read) EVP_DigestUpdate(context, buffer.data(), piece);
    left -= piece;
  }
  // Reached after a failed read too, so the file is closed on both paths.
  Close(opened);
  if (!read) reason = "no se puede leer " + file.filename().string() + ": " + reason;
  return read;
}

}  // namespace

bool Sha256OfFiles(const std::vector<std::filesystem::path>& files, std::string& hex,
                   std::string& reason) {
  // The unique_ptr frees the context on the early returns as well.
  DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    reason = "no se puede calcular la huella SHA-256";
    return false;
  }
  std::vector<uint8_t> buffer(1 << 16);
  for (const auto& file : files)
    if (!AddFile(context.get(), file, buffer, reason)) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  hex.clear();
  // Each byte gives two digits, high half first: 0xA5 becomes "a5".
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return true;
}

}  // namespace comb1x2
