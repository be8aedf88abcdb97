// File access of the engine: the input is read whole through the layer's stream opener, the
// output is written through its replace road, so a failed write never damages the target.
#include "source_io.h"

#include "engine.h"

#include <platform/kernel/stream.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {
size_t PageSize() {
  static const size_t page = [] {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : static_cast<size_t>(4096);
  }();
  return page;
}
size_t RoundToPages(size_t bytes) {
  const size_t page = PageSize();
  return (bytes + page - 1) / page * page;
}

// A block of at most this size is kept whole while it is read, and kept mapped for the next run
// when it is freed: a batch of small files would otherwise map and unmap a block per file, and
// every unmapping or dropping of pages flushes the address translations on each processor the
// process ran on. Only larger inputs give their pages back as they go.
constexpr size_t kKeptBytes = 1024 * 1024;

std::mutex g_keptLock;
char* g_kept = nullptr;
size_t g_keptCapacity = 0;

// Takes the kept block when it holds at least bytes.
char* TakeKept(size_t bytes, size_t* capacity) {
  std::lock_guard<std::mutex> lock(g_keptLock);
  if (g_kept == nullptr || g_keptCapacity < bytes) return nullptr;
  char* block = g_kept;
  *capacity = g_keptCapacity;
  g_kept = nullptr;
  g_keptCapacity = 0;
  return block;
}

// Keeps a small block for the next run, or unmaps it; of two the larger is kept.
void KeepOrUnmap(char* block, size_t capacity) {
  if (capacity <= kKeptBytes) {
    std::lock_guard<std::mutex> lock(g_keptLock);
    if (g_keptCapacity < capacity) {
      std::swap(block, g_kept);
      std::swap(capacity, g_keptCapacity);
    }
  }
  if (block != nullptr) munmap(block, capacity);
}
}  // namespace

bool InputBlock::Reserve(size_t capacity) {
  if (capacity <= capacity_) return true;
  const size_t bytes = RoundToPages(capacity);
  if (data_ == nullptr) {
    size_t kept = 0;
    if (char* block = TakeKept(bytes, &kept)) {
      data_ = block;
      capacity_ = kept;
      return true;
    }
  }
  void* memory = data_ == nullptr
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                            -1, 0)
                     : mremap(data_, capacity_, bytes, MREMAP_MAYMOVE);
  if (memory == MAP_FAILED) return false;
  data_ = static_cast<char*>(memory);
  capacity_ = bytes;
  return true;
}

void InputBlock::ReleaseBefore(size_t offset) {
  if (data_ == nullptr || capacity_ <= kKeptBytes) return;
  if (offset > size_) offset = size_;
  const size_t end = offset / PageSize() * PageSize();
  if (end <= released_) return;
  // The pages are private and anonymous: they are dropped, not written anywhere.
  madvise(data_ + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

void InputBlock::Free() {
  if (data_ != nullptr) KeepOrUnmap(data_, capacity_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  released_ = 0;
}

int ReadInputFile(const char* path, InputBlock& block) {
  block.Free();
  FILE* in = OpenStreamA(path, "rb");
  if (in == nullptr) return -1;
  // The whole file in one block from the start: growing the text as it comes copies it again
  // and again. A size that cannot be told (a pipe) just grows.
  size_t expected = 0;
  struct stat status;
  const int fd = fileno(in);
  if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (status.st_size > 0) expected = static_cast<size_t>(status.st_size);
  } else if (std::fseek(in, 0, SEEK_END) == 0) {
    const long size = std::ftell(in);
    if (size > 0) expected = static_cast<size_t>(size);
    std::rewind(in);
  } else {
    std::clearerr(in);
  }
  // The told size goes straight into the block; whatever follows it (a file that grew, or one
  // whose size was not told) is appended as it comes, the block doubling when it is full.
  bool failed = expected > 0 && !block.Reserve(expected);
  bool more = !failed;
  if (more && expected > 0) {
    block.size_ = std::fread(block.data_, 1, expected, in);
    more = block.size_ == expected;
  }
  while (more) {
    if (block.size_ == block.capacity_ &&
        !block.Reserve(block.capacity_ > 0 ? block.capacity_ * 2 : 65536)) {
      failed = true;
      break;
    }
    const size_t room = block.capacity_ - block.size_;
    const size_t got = std::fread(block.data_ + block.size_, 1, room, in);
    block.size_ += got;
    more = got == room;
  }
  // A read error is not the end of the file: nothing may be written from a partial input.
  failed = failed || std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    block.Free();
    return -1;
  }
  return 0;
}

int WriteImageFile(const char* path, std::vector<int32_t>& map) {
  if (path == nullptr) return -2;
  FILE* out = OpenReplaceStreamA(path);
  if (out == nullptr) return -2;
  if (!WriteFileImage(out, map)) {
    AbortReplaceStream(out);
    return -2;
  }
  return CommitReplaceStream(out) ? 0 : -2;
}

int WriteOutputFile(const char* path, const std::string& bytes) {
  if (path == nullptr) return -2;
  FILE* out = OpenReplaceStreamA(path);
  if (out == nullptr) return -2;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    AbortReplaceStream(out);
    return -2;
  }
  return CommitReplaceStream(out) ? 0 : -2;
}
