// The item pool of pooled CTextLists: chunks, size lists, and the release of a pool whose list
// is gone while some of its items still live elsewhere.
#include "item_pool.h"

#include <new>

namespace textlist_detail {

ItemPool::~ItemPool() {
  FreeSpares();
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->next;
    ::operator delete(chunks_);
    chunks_ = next;
  }
}

void ItemPool::KeepChunks(size_t bytes) {
  keepLimit_ = bytes;
  if (bytes == 0) FreeSpares();
}

void ItemPool::FreeSpares() {
  while (spare_ != nullptr) {
    Chunk* next = spare_->next;
    ::operator delete(spare_);
    spare_ = next;
  }
}

ItemPool::Chunk* ItemPool::NewChunk(size_t size) {
  static_assert(sizeof(Chunk) <= kChunkFields, "chunk fields");
  if (spare_ != nullptr) {
    // Every chunk holds the largest block: a kept one serves whatever size comes next.
    Chunk* chunk = spare_;
    spare_ = chunk->next;
    chunk->next = chunks_;
    chunk->live = 0;
    chunk->used = kChunkFields;
    chunks_ = chunk;
    return chunk;
  }
  void* memory = ::operator new(size, std::nothrow);
  if (memory == nullptr) return nullptr;
  Chunk* chunk = static_cast<Chunk*>(memory);
  chunk->pool = this;
  chunk->next = chunks_;
  chunk->live = 0;
  chunk->size = size;
  chunk->used = kChunkFields;
  chunks_ = chunk;
  return chunk;
}

void ItemPool::FreeChunk(Chunk* chunk) {
  for (Chunk** link = &chunks_; *link != nullptr; link = &(*link)->next) {
    if (*link == chunk) {
      *link = chunk->next;
      ::operator delete(chunk);
      return;
    }
  }
}

void ItemPool::DropFreeLists() {
  for (char*& head : free_) head = nullptr;
}

char* ItemPool::AllocateFromNewChunk(size_t size) {
  // Chunks grow with the pool, so that a large list takes few of them.
  size_t next = chunks_ == nullptr ? kFirstChunk : chunks_->size * 2;
  if (next > kLargestChunk) next = kLargestChunk;
  Chunk* chunk = NewChunk(next);
  if (chunk == nullptr) return nullptr;
  return CutFrom(chunk, size);
}

void ItemPool::Release(char* block) {
  uint32_t tag;
  std::memcpy(&tag, block, sizeof tag);
  Chunk* chunk = ChunkOf(block);
  ItemPool* pool = chunk->pool;
  --chunk->live;
  --pool->live_;
  if (pool->orphaned_) {
    // Nothing is cut from an orphaned pool again: its chunks go as soon as they are empty.
    if (chunk->live == 0) pool->FreeChunk(chunk);
    if (pool->chunks_ == nullptr) delete pool;
    return;
  }
  const size_t units = tag >> 20;
  std::memcpy(block + kLink, &pool->free_[units], sizeof(char*));
  pool->free_[units] = block;
}

void ItemPool::TakeAllBack() {
  for (Chunk* chunk = chunks_; chunk != nullptr; chunk = chunk->next) chunk->live = 0;
  live_ = 0;
  ResetIfUnused();
}

void ItemPool::ResetIfUnused() {
  if (live_ != 0 || chunks_ == nullptr) return;
  DropFreeLists();
  if (keepLimit_ > 0) {
    // The chunks wait as spares in the order they were first cut, followed by the spares this
    // use did not reach, so that the next items are laid out as these were; whatever passes the
    // limit goes back.
    Chunk* order = nullptr;
    while (chunks_ != nullptr) {
      Chunk* next = chunks_->next;
      chunks_->next = order;
      order = chunks_;
      chunks_ = next;
    }
    Chunk** end = &order;
    while (*end != nullptr) end = &(*end)->next;
    *end = spare_;
    spare_ = nullptr;
    Chunk** tail = &spare_;
    size_t kept = 0;
    for (Chunk* chunk = order; chunk != nullptr;) {
      Chunk* next = chunk->next;
      if (kept + chunk->size <= keepLimit_) {
        kept += chunk->size;
        chunk->next = nullptr;
        *tail = chunk;
        tail = &chunk->next;
      } else {
        ::operator delete(chunk);
      }
      chunk = next;
    }
    return;
  }
  // The newest chunk is the largest: it stays when it is small enough to keep.
  Chunk* kept = chunks_->size <= kKeptChunk ? chunks_ : nullptr;
  Chunk* chunk = kept != nullptr ? kept->next : chunks_;
  while (chunk != nullptr) {
    Chunk* next = chunk->next;
    ::operator delete(chunk);
    chunk = next;
  }
  chunks_ = kept;
  if (kept != nullptr) {
    kept->next = nullptr;
    kept->used = kChunkFields;
  }
}

bool ItemPool::Orphan() {
  orphaned_ = true;
  DropFreeLists();
  FreeSpares();
  // Empty chunks go now; the others with their last block.
  for (Chunk** link = &chunks_; *link != nullptr;) {
    Chunk* chunk = *link;
    if (chunk->live == 0) {
      *link = chunk->next;
      ::operator delete(chunk);
    } else {
      link = &chunk->next;
    }
  }
  if (chunks_ != nullptr) return false;
  delete this;
  return true;
}

}  // namespace textlist_detail
