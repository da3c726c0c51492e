/*
 * Checks the movable global-memory calls. A zero-initialised block reports its size and locks to a
 * pointer that maps back to its handle; unlocking returns false and freeing returns 0. Freed or
 * null handles raise EInvalidOperation, and an allocation of half the address space returns 0 and
 * sets ERROR_NOT_ENOUGH_MEMORY as the last error.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/exceptions.h"
#include "platform/global_memory.h"
#include "platform/system_error.h"

namespace platform {
namespace {

TEST(GlobalMemory, LockUnlockSizeAndHandleOfAddress) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(GlobalSize(block), 100u);
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
  EXPECT_EQ(bytes[99], 0);
  std::memset(bytes, 7, 100);
  EXPECT_EQ(GlobalHandle(bytes), block);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GlobalFree(block), 0u);
}

TEST(GlobalMemory, StaleAndNullHandlesRaise) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  GlobalFree(block);
  EXPECT_THROW(GlobalFree(block), EInvalidOperation);
  EXPECT_THROW(GlobalLock(block), EInvalidOperation);
  EXPECT_THROW(GlobalSize(0), EInvalidOperation);
  EXPECT_EQ(GlobalHandle(nullptr), 0u);
}

TEST(GlobalMemory, AnImpossibleSizeFailsWithTheLastError) {
  // Cleared first, so the error checked can only come from the failing allocation.
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, ~std::size_t{0} / 2), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
}  // namespace platform
