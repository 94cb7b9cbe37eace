/* The floor of `stats`: the SHA-256 of COMB_1X2.PAR and then of every column file, in file order,
 * on one thread, each file read whole into one buffer: the fingerprint alone.
 *   floor_sha256 FOLDER FILES */
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

enum { kBufferBytes = 65312 + 4 };

static void add_file(EVP_MD_CTX* context, const char* path, unsigned char* buffer) {
  const int fd = open(path, O_RDONLY);
  const ssize_t n = fd < 0 ? -1 : read(fd, buffer, kBufferBytes);
  if (n < 0) {
    fprintf(stderr, "floor_sha256: cannot read %s\n", path);
    exit(1);
  }
  EVP_DigestUpdate(context, buffer, (size_t)n);
  close(fd);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: floor_sha256 FOLDER FILES\n");
    return 2;
  }
  const unsigned files = (unsigned)atoi(argv[2]);
  unsigned char* buffer = malloc(kBufferBytes);
  char path[4096];
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), NULL);
  snprintf(path, sizeof path, "%s/COMB_1X2.PAR", argv[1]);
  add_file(context, path, buffer);
  for (unsigned k = 0; k < files; ++k) {
    snprintf(path, sizeof path, "%s/COMB_1X2.%03u", argv[1], k);
    add_file(context, path, buffer);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  free(buffer);
  return length == 32 ? 0 : 1;
}
