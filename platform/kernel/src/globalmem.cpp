// Global memory blocks over the C heap, with a table of the live blocks so that every handle is
// checked before use. A moveable block's handle is a serial number shaped so that it can never
// equal a heap address (heap blocks are 16-byte aligned, these values are 4 modulo 8), and a
// serial is never given out twice, so a stale moveable handle always fails.
#include "platform/kernel/globalmem.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;

struct Block {
  void* data;
  SIZE_T size;
  bool moveable;
  UINT locks;
};

struct BlockTable {
  std::mutex lock;
  std::unordered_map<ULONG_PTR, Block> blocks;
  ULONG_PTR nextSerial = 1;
};

// Never destroyed: blocks handed to the clipboard may be freed from atexit code.
BlockTable& Table() {
  static BlockTable* table = new BlockTable;
  return *table;
}

ULONG_PTR Key(HGLOBAL memory) { return reinterpret_cast<ULONG_PTR>(memory); }

// The live block of a handle, or null with ERROR_INVALID_HANDLE; the table's lock is held.
Block* Find(BlockTable& t, HGLOBAL memory) {
  auto it = t.blocks.find(Key(memory));
  if (it == t.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~kKnownFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // One byte at least, so that a block of 0 bytes still has an address of its own.
  const SIZE_T allocated = bytes == 0 ? 1 : bytes;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, allocated) : std::malloc(allocated);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const bool moveable = (flags & GMEM_MOVEABLE) != 0;
  BlockTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  const ULONG_PTR key = moveable ? (t.nextSerial++ << 3) | 4 : reinterpret_cast<ULONG_PTR>(data);
  t.blocks[key] = Block{data, bytes, moveable, 0};
  return reinterpret_cast<HGLOBAL>(key);
}

LPVOID GlobalLock(HGLOBAL memory) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = Find(t, memory);
  if (block == nullptr) return nullptr;
  if (block->size == 0) {
    SetLastError(ERROR_DISCARDED);
    return nullptr;
  }
  if (block->moveable) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = Find(t, memory);
  if (block == nullptr) return FALSE;
  if (!block->moveable) return TRUE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = Find(t, memory);
  return block == nullptr ? 0 : block->size;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (memory == nullptr) return nullptr;
  void* data;
  {
    BlockTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(Key(memory));
    if (it == t.blocks.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return memory;
    }
    data = it->second.data;
    t.blocks.erase(it);
  }
  std::free(data);
  return nullptr;
}
