#pragma once
// A whole file read into a memory block of its own.
#include <cstdint>

namespace dos {

struct LoadRequest {
  const uint8_t* path = nullptr;  // in: at most 79 characters
  uint16_t block = 0;             // out: the block holding the file from its first byte
  uint32_t size = 0;              // out: the file's size in bytes
};

// ResultStatus 0 with `block` and `size` filled in; the owner frees the block with FreeBlock.
// A failed load leaves no block and no file open. A file too large for one block (1 MB and
// more) fails as an allocation does, with the memory message.
bool LoadWholeFile(LoadRequest& request);

}  // namespace dos
