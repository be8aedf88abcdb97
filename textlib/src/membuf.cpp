// Memory fills, 16-bit unit compares and byte buffer editing. Positions and lengths are
// computed in 64 bits so that extreme int arguments cannot overflow.
#include "textlib/membuf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

DWORD MemFill16(void* dest, WORD value, int count) {
  const DWORD pair = static_cast<DWORD>(value) | (static_cast<DWORD>(value) << 16);
  auto* p = static_cast<BYTE*>(dest);
  if (count <= 0) return pair;
  // One unit first when the destination is not 4-byte aligned, then whole 32-bit words.
  if (reinterpret_cast<uintptr_t>(p) & 3) {
    std::memcpy(p, &value, 2);
    p += 2;
    --count;
  }
  for (; count >= 2; count -= 2, p += 4) std::memcpy(p, &pair, 4);
  if (count) std::memcpy(p, &value, 2);
  return pair;
}

void MemFill32(void* dest, DWORD value, int count) {
  auto* p = static_cast<BYTE*>(dest);
  for (int i = 0; i < count; ++i, p += 4) std::memcpy(p, &value, 4);
}

DWORD MemFill64(void* dest, DWORD low, DWORD high, int count) {
  auto* p = static_cast<BYTE*>(dest);
  for (int i = 0; i < count; ++i, p += 8) {
    std::memcpy(p, &low, 4);
    std::memcpy(p + 4, &high, 4);
  }
  return low;
}

namespace {

inline int Diff16(WCHAR a, WCHAR b) {
  return static_cast<int16_t>(static_cast<uint16_t>(a - b));
}

inline WCHAR FoldUpper16(WCHAR c) {
  return (c >= u'a' && c <= u'z') ? WCHAR(c - 0x20) : c;
}

}  // namespace

int MemCompare16(const WCHAR* a, const WCHAR* b, int count) {
  for (int i = 0; i < count; ++i) {
    if (a[i] != b[i]) return Diff16(a[i], b[i]);
  }
  return 0;
}

int MemICompare16(const WCHAR* a, const WCHAR* b, int count) {
  for (int i = 0; i < count; ++i) {
    const WCHAR ca = FoldUpper16(a[i]);
    const WCHAR cb = FoldUpper16(b[i]);
    if (ca != cb) return Diff16(ca, cb);
  }
  return 0;
}

namespace {

// The common road of insert and replace: remove bytes at pos give way to count new ones; with a
// size >= 0 the result is cut to it. pos and remove are already clamped to the held bytes.
int Splice(BYTE* buf, const void* bytes, int64_t length, int64_t count, int64_t remove, int64_t pos,
           int64_t size) {
  int64_t tail = length - pos - remove;
  if (size >= 0) {
    if (pos > size) return 0;
    count = std::min(count, size - pos);
    tail = std::min(tail, size - pos - count);
  }
  if (tail > 0) std::memmove(buf + pos + count, buf + pos + remove, static_cast<size_t>(tail));
  if (count > 0) std::memmove(buf + pos, bytes, static_cast<size_t>(count));
  return static_cast<int>(pos + count + std::max<int64_t>(tail, 0));
}

int Insert(void* buf, const void* bytes, int length, int count, int pos, int64_t size) {
  if (length < 0) length = 0;
  if (count <= 0) return length;
  const int64_t at = std::clamp<int64_t>(pos, 0, length);
  return Splice(static_cast<BYTE*>(buf), bytes, length, count, 0, at, size);
}

int Replace(void* buf, const void* bytes, int length, int count, int remove, int pos,
            int64_t size) {
  if (length < 0) length = 0;
  if (count <= 0) return length;
  const int64_t at = std::clamp<int64_t>(pos, 0, length);
  const int64_t cut = std::clamp<int64_t>(remove, 0, length - at);
  return Splice(static_cast<BYTE*>(buf), bytes, length, count, cut, at, size);
}

}  // namespace

int BufInsert(void* buf, const void* bytes, int length, int count, int pos) {
  return Insert(buf, bytes, length, count, pos, -1);
}

int BufInsertN(void* buf, const void* bytes, int length, int count, int pos, int size) {
  return Insert(buf, bytes, length, count, pos, std::max(size, 0));
}

int BufReplace(void* buf, const void* bytes, int length, int count, int remove, int pos) {
  return Replace(buf, bytes, length, count, remove, pos, -1);
}

int BufReplaceN(void* buf, const void* bytes, int length, int count, int remove, int pos,
                int size) {
  return Replace(buf, bytes, length, count, remove, pos, std::max(size, 0));
}

int BufRemove(void* buf, int length, int count, int pos) {
  if (length <= 0) return 0;
  int64_t n = count;
  int64_t at = pos;
  if (at < 0) {
    n += at;
    at = 0;
  }
  if (n <= 0 || at >= length) return length;
  n = std::min<int64_t>(n, length - at);
  auto* p = static_cast<BYTE*>(buf);
  std::memmove(p + at, p + at + n, static_cast<size_t>(length - at - n));
  return static_cast<int>(length - n);
}

int BufMoveBlock(void* buf, int from, int count, int to) {
  if (from < 0 || count < 0 || to < 0) return -1;
  if (from == to || count == 0) return to;
  auto* p = static_cast<BYTE*>(buf);
  // The stretch that shifts the other way: [to, from) moving up, or [from + count, to + count)
  // moving down.
  const size_t block = static_cast<size_t>(count);
  const size_t stretch = static_cast<size_t>(to < from ? from - to : to - from);
  BYTE* first = p + std::min(from, to);
  BYTE* last = first + block + stretch;
  BYTE* middle = to < from ? p + from : p + from + count;
  const size_t smaller = std::min(block, stretch);
  if (smaller <= 1024) {
    // Save the smaller piece, move the larger one with an overlapping move, put the saved back.
    BYTE temp[1024];
    const size_t left = static_cast<size_t>(middle - first);
    if (left <= static_cast<size_t>(last - middle)) {
      std::memcpy(temp, first, left);
      std::memmove(first, middle, static_cast<size_t>(last - middle));
      std::memcpy(last - left, temp, left);
    } else {
      const size_t right = static_cast<size_t>(last - middle);
      std::memcpy(temp, middle, right);
      std::memmove(first + right, first, left);
      std::memcpy(first, temp, right);
    }
  } else {
    // Large pieces are exchanged in place, so the move never needs heap memory.
    std::rotate(first, middle, last);
  }
  return to;
}

int BufMoveBlockN(void* buf, int from, int count, int to, int size) {
  if (size <= 0) return (count == 0 && to <= size) ? 0 : -1;
  if (from < 0 || count < 0 || to < 0) return -1;
  if (static_cast<int64_t>(from) + count > size || static_cast<int64_t>(to) + count > size)
    return -1;
  return BufMoveBlock(buf, from, count, to);
}
