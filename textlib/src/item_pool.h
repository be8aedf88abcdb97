// Item blocks of a CTextList that pools them: blocks are cut from large chunks and a freed block
// waits on a list of its size for the next item of that size, so that a list whose items are
// replaced again and again (the engine's lines) neither pays the heap for every item nor
// scatters them over it.
//
// Every block starts with the item lead (4 bytes, then the length word). In a pooled block the
// first 4 bytes say where it is: bits 0-19 its distance from its chunk's start in 4-byte units
// (never 0, the chunk's own fields come first), bits 20-31 its size in 4-byte units. A heap
// block has zeros there, so a block tells by itself which kind it is.
//
// Block sizes are multiples of the pool's granule: 8, so that every item is 8-byte aligned as a
// heap block is, or 4 for items whose headers hold fields of at most 4 bytes, which then lose
// some 2 bytes less to the rounding on average.
//
// A pool and every item cut from it belong to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textlist_detail {

class ItemPool {
 public:
  // The largest block a pool hands out; larger items take a heap block.
  static constexpr size_t kMaxBlock = 255 * 8;

  // granule: 4 or 8.
  explicit ItemPool(size_t granule) : granule_(granule) {}
  ItemPool(const ItemPool&) = delete;
  ItemPool& operator=(const ItemPool&) = delete;

  size_t Granule() const { return granule_; }
  // The size of the block that holds size bytes.
  size_t BlockSize(size_t size) const { return (size + granule_ - 1) & ~(granule_ - 1); }
  // A block of size bytes (a BlockSize, 16 .. kMaxBlock) with its first 4 bytes set as described
  // above; nullptr when no chunk can be had. A block freed before or room in the newest chunk
  // is taken here; only a new chunk takes a call.
  char* Allocate(size_t size) {
    const size_t units = size / kUnit;
    char* block = free_[units];
    if (block != nullptr) {
      std::memcpy(&free_[units], block + kLink, sizeof(char*));
      ++ChunkOf(block)->live;
      ++live_;
      return block;
    }
    if (chunks_ != nullptr && chunks_->size - chunks_->used >= size) return CutFrom(chunks_, size);
    return AllocateFromNewChunk(size);
  }

  // True for a block that a pool handed out.
  static bool IsPooled(const char* block) {
    uint32_t tag;
    std::memcpy(&tag, block, sizeof tag);
    return tag != 0;
  }
  // Gives a pooled block back to the pool it came from.
  static void Release(char* block);
  // True for a block that this pool handed out.
  bool Owns(const char* block) const { return IsPooled(block) && ChunkOf(block)->pool == this; }
  // Blocks handed out and not given back.
  int64_t Live() const { return live_; }
  // Takes every block of the pool back at once (the caller holds all of them and uses none
  // again) and starts over as ResetIfUnused does.
  void TakeAllBack();

  // Called when the owning list holds no items: with no block of this pool alive anywhere, the
  // chunks go back (all but one of at most kKeptChunk bytes, which the next items reuse), or,
  // while KeepChunks allows it, wait for the next items in the order they were first used.
  void ResetIfUnused();
  // How many bytes of chunks an emptied pool keeps for its next items (0: one small chunk).
  void KeepChunks(size_t bytes);
  // The owning list is gone or stopped pooling: the pool frees itself with its last block.
  // Returns true when it was freed at once.
  bool Orphan();

 private:
  struct Chunk {
    ItemPool* pool;
    Chunk* next;
    int64_t live;  // blocks handed out and not given back
    size_t size;   // bytes, these fields included
    size_t used;   // bytes cut off so far, these fields included
  };
  static constexpr size_t kUnit = 4;          // of the tag's distance and size
  static constexpr size_t kChunkFields = 48;  // sizeof(Chunk) rounded up to 8
  static constexpr size_t kLink = 8;          // where a freed block keeps the next one of its size
  static constexpr size_t kFirstChunk = 64 * 1024;
  static constexpr size_t kLargestChunk = 1024 * 1024;
  static constexpr size_t kKeptChunk = 1024 * 1024;
  static_assert(kLargestChunk <= (size_t{1} << 20) * 4, "a block's distance fits its tag");

  ~ItemPool();
  static Chunk* ChunkOf(const char* block) {
    uint32_t tag;
    std::memcpy(&tag, block, sizeof tag);
    return reinterpret_cast<Chunk*>(const_cast<char*>(block) -
                                    static_cast<size_t>(tag & 0xFFFFF) * 4);
  }
  // A block of size bytes cut from the unused end of the chunk, which has room for it.
  char* CutFrom(Chunk* chunk, size_t size) {
    char* block = reinterpret_cast<char*>(chunk) + chunk->used;
    const uint32_t tag =
        static_cast<uint32_t>(chunk->used / kUnit) | static_cast<uint32_t>(size / kUnit) << 20;
    std::memcpy(block, &tag, sizeof tag);
    chunk->used += size;
    ++chunk->live;
    ++live_;
    return block;
  }
  char* AllocateFromNewChunk(size_t size);
  Chunk* NewChunk(size_t size);
  void FreeChunk(Chunk* chunk);
  void DropFreeLists();
  void FreeSpares();

  Chunk* chunks_ = nullptr;  // the newest first; blocks are cut from the newest
  Chunk* spare_ = nullptr;   // kept chunks waiting to be cut again, the first used first
  const size_t granule_;
  size_t keepLimit_ = 0;
  int64_t live_ = 0;
  bool orphaned_ = false;
  // Freed blocks by size in 4-byte units, linked through their bytes 8-15.
  char* free_[kMaxBlock / 4 + 1] = {};
};

}  // namespace textlist_detail
