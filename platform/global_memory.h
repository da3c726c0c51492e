// Global memory blocks: heap blocks reached through handles, locked to get
// their address. A freed or unknown handle raises EInvalidOperation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using HGLOBAL = std::uint32_t;

inline constexpr std::uint32_t GMEM_FIXED = 0x0000;
inline constexpr std::uint32_t GMEM_MOVEABLE = 0x0002;
inline constexpr std::uint32_t GMEM_ZEROINIT = 0x0040;
inline constexpr std::uint32_t GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of size bytes; 0 (with the last error set) when memory runs out.
HGLOBAL GlobalAlloc(std::uint32_t flags, std::size_t size);
// The block's address; the lock count grows by one.
void* GlobalLock(HGLOBAL block);
// Lowers the lock count; answers whether the block is still locked.
bool GlobalUnlock(HGLOBAL block);
// Frees the block; answers 0 on success.
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// The handle of a block from the address GlobalLock gave; 0 for any other.
HGLOBAL GlobalHandle(const void* address);

}  // namespace platform
