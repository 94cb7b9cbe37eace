/* The floor of a walk: every column file of the combination in FOLDER opened, read into a buffer
 * of its thread and closed, once, on THREADS threads (the caller's among them), the files taken in
 * turn as the tool takes them. All threads are created before any reads, each with a descriptor
 * table of its own, and none is joined: the best a walk can do.
 *   floor_read_once FOLDER THREADS FILES */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

enum { kBufferBytes = 65312 + 4 };

static const char* folder;
static unsigned files;
static atomic_uint next_file;
static atomic_uint working;
static atomic_int go;

static void read_files(void) {
  char* buffer = malloc(kBufferBytes);
  char path[4096];
  for (unsigned k; (k = atomic_fetch_add(&next_file, 1)) < files;) {
    snprintf(path, sizeof path, "%s/COMB_1X2.%03u", folder, k);
    const int fd = open(path, O_RDONLY);
    if (fd < 0 || read(fd, buffer, kBufferBytes) <= 0) {
      fprintf(stderr, "floor_read_once: cannot read %s\n", path);
      exit(1);
    }
    close(fd);
  }
  free(buffer);
}

static void* helper(void* unused) {
  (void)unused;
  unshare(CLONE_FILES);
  while (!atomic_load(&go)) sched_yield();
  read_files();
  atomic_fetch_sub(&working, 1);
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: floor_read_once FOLDER THREADS FILES\n");
    return 2;
  }
  folder = argv[1];
  const unsigned threads = (unsigned)atoi(argv[2]);
  files = (unsigned)atoi(argv[3]);
  for (unsigned t = 1; t < threads; ++t) {
    pthread_t thread;
    atomic_fetch_add(&working, 1);
    if (pthread_create(&thread, NULL, helper, NULL) != 0) {
      atomic_fetch_sub(&working, 1);
      break;
    }
    pthread_detach(thread);
  }
  atomic_store(&go, 1);
  read_files();
  while (atomic_load(&working) != 0) sched_yield();
  return 0;
}
