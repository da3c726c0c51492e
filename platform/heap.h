// Heap blocks owned through unique_ptr, and allocation that reports failure
// as the framework's out-of-memory error.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "platform/exceptions.h"

namespace platform {

struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};

template <class T>
using HeapArray = std::unique_ptr<T[], FreeDeleter>;

// count zeroed elements of a trivial type; EOutOfMemory when memory runs out.
template <class T>
HeapArray<T> AllocateZeroed(std::size_t count) {
  void* block = std::calloc(count ? count : 1, sizeof(T));
  if (block == nullptr) RaiseOutOfMemory();
  return HeapArray<T>(static_cast<T*>(block));
}

}  // namespace platform
