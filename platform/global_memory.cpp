/*
 * Keeps heap blocks in one process-wide HandleTable whose handles start at 0x40000. GlobalAlloc
 * stores a block with its requested size, GlobalLock hands out its address and counts the lock,
 * GlobalUnlock lowers the count, and GlobalFree removes the block whatever its count. Blocks never
 * move, so every lock of a block yields the same address. An unknown or freed handle raises
 * through RaiseInvalidMemoryHandle, except in GlobalHandle, which answers 0.
 */
#include "platform/global_memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/handle_table.h"
#include "platform/heap.h"
#include "platform/system_error.h"

namespace platform {

namespace {

struct GlobalBlock {
  std::unique_ptr<void, FreeDeleter> memory;
  std::size_t size = 0;
  int locks = 0;
};

HandleTable<GlobalBlock>& Blocks() {
  static HandleTable<GlobalBlock> table(0x40000);
  return table;
}

GlobalBlock& BlockOf(HGLOBAL handle) {
  GlobalBlock* block = Blocks().Find(handle);
  if (block == nullptr) RaiseInvalidMemoryHandle(handle);
  return *block;
}

}  // namespace

HGLOBAL GlobalAlloc(std::uint32_t flags, std::size_t size) {
  // A block of 0 bytes still has an address of its own.
  void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(size ? size : 1, 1)
                                         : std::malloc(size ? size : 1);
  if (memory == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto block = std::make_unique<GlobalBlock>();
  block->memory.reset(memory);
  // The requested size is kept, so a 0-byte block reports 0 although one byte was allocated.
  block->size = size;
  return Blocks().Add(std::move(block));
}

void* GlobalLock(HGLOBAL handle) {
  GlobalBlock& block = BlockOf(handle);
  ++block.locks;
  return block.memory.get();
}

bool GlobalUnlock(HGLOBAL handle) {
  GlobalBlock& block = BlockOf(handle);
  // The count never goes below 0; unlocking an unlocked block answers false.
  if (block.locks > 0) --block.locks;
  return block.locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (!Blocks().Remove(handle)) RaiseInvalidMemoryHandle(handle);
  return 0;
}

std::size_t GlobalSize(HGLOBAL handle) { return BlockOf(handle).size; }

HGLOBAL GlobalHandle(const void* address) {
  if (address == nullptr) return 0;
  return Blocks().FindHandle(
      [address](const GlobalBlock& block) { return block.memory.get() == address; });
}

}  // namespace platform
