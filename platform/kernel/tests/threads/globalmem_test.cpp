// Tests of global memory blocks: fixed and moveable handles, lock counts, sizes, and freed,
// stale and foreign values, which must fail without touching memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

// Checks the life of global memory blocks through the handle alone: allocate, lock to get an
// address, unlock, free. A moveable block has a handle distinct from its address and counts its
// locks, while a fixed block's handle is the address itself. Freeing returns null on success and
// the handle itself on failure, so many checks compare the result with one or the other. The last
// error tells apart outcomes that share a return value.
TEST(GlobalMemory, AMoveableBlockCountsItsLocksAndIsFreedOnce) {
  HGLOBAL block = GlobalAlloc(GHND, 284);  // a DROPFILES block of the folder tree
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 284u);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_NE(static_cast<void*>(bytes), block);
  for (int i = 0; i < 284; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(GlobalLock(block), bytes);  // the address never changes
  std::memset(bytes, 0xAB, 284);
  // Two locks are open. The first unlock leaves one and returns TRUE; the second reaches zero and
  // returns FALSE with NO_ERROR; a third finds nothing to undo and returns FALSE with
  // ERROR_NOT_LOCKED.
  EXPECT_TRUE(GlobalUnlock(block));
  // A nonzero code is planted so that NO_ERROR below proves the unlock itself cleared it.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalLock(block), bytes);

  EXPECT_EQ(GlobalFree(block), nullptr);  // freed although locked
  SetLastError(0);
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(GlobalMemory, AFixedBlockIsItsOwnAddress) {
  HGLOBAL block = GlobalAlloc(GPTR, 24);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_TRUE(GlobalUnlock(block));  // a fixed block is never locked, and says TRUE
  EXPECT_EQ(GlobalSize(block), 24u);
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(GlobalFree(block), nullptr);

  HGLOBAL plain = GlobalAlloc(GMEM_FIXED, 10);
  ASSERT_NE(plain, nullptr);
  std::memcpy(plain, "written in", 10);  // DROPFILES builders write through the handle
  EXPECT_EQ(std::memcmp(GlobalLock(plain), "written in", 10), 0);
  EXPECT_EQ(GlobalFree(plain), nullptr);
}

TEST(GlobalMemory, AcceptsTheSharingFlagsAndRefusesTheRest) {
  HGLOBAL shared = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 5);  // the clipboard's text block
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(GlobalSize(shared), 5u);
  EXPECT_EQ(GlobalFree(shared), nullptr);
  // The last value adds one unsupported bit to a valid combination, so the whole request must be
  // refused, not just the bit ignored.
  for (UINT flags : {0x0100u /* discardable */, 0x0010u, 0x4000u, GHND | 0x1000u}) {
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(flags, 8), nullptr) << flags;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << flags;
  }
  // A moveable block of size zero is a valid handle without memory: it can be freed, but locking
  // it gives null.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_EQ(GlobalLock(empty), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISCARDED));
  EXPECT_EQ(GlobalFree(empty), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, ForeignValuesFailWithoutBeingTouched) {
  int onStack = 0;
  void* heap = std::malloc(16);
  HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 8);
  // The last two values are the address of a live moveable block and the byte after it. Neither is
  // its handle, so freeing them must fail and leave the block for the final GlobalFree.
  const HGLOBAL foreign[] = {&onStack, heap, reinterpret_cast<HGLOBAL>(static_cast<ULONG_PTR>(1)),
                             static_cast<char*>(GlobalLock(moveable)),
                             static_cast<char*>(GlobalLock(moveable)) + 1};
  for (HGLOBAL h : foreign) {
    SetLastError(0);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
  }
  std::free(heap);
  EXPECT_EQ(GlobalFree(moveable), nullptr);
}

TEST(GlobalMemory, BlocksPassBetweenThreads) {
  std::vector<HGLOBAL> blocks(64);
  std::thread maker([&] {
    for (size_t i = 0; i < blocks.size(); ++i) {
      blocks[i] = GlobalAlloc(i % 2 ? GHND : GPTR, i + 1);
      // Block i has i + 1 bytes, so index i is its last byte; writing there uses the full size
      // asked for.
      static_cast<unsigned char*>(GlobalLock(blocks[i]))[i] = static_cast<unsigned char>(i);
      GlobalUnlock(blocks[i]);
    }
  });
  maker.join();
  std::vector<std::thread> freers;
  for (int t = 0; t < 4; ++t) {
    freers.emplace_back([&, t] {
      // Thread t takes every fourth block from t on, so thread 1 frees 1, 5, up to 61 and no block
      // is freed twice. As odd blocks are moveable, threads 1 and 3 free only moveable ones and
      // threads 0 and 2 only fixed ones.
      for (size_t i = static_cast<size_t>(t); i < blocks.size(); i += 4) {
        EXPECT_EQ(GlobalSize(blocks[i]), i + 1);
        EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(blocks[i]))[i], i);
        EXPECT_EQ(GlobalFree(blocks[i]), nullptr);
      }
    });
  }
  for (auto& t : freers) t.join();
}

}  // namespace
