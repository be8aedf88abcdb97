// The binary search and the in-place quicksort that every ordered container of the library
// shares: the string list's sorted lookups and sorts and the pointer and record arrays.
// Both work on indexes through callbacks, so they move nothing but what the caller swaps.
#pragma once

#include <cstdint>

namespace textlib_detail {

// Flags of the sorted searches.
constexpr int32_t kSearchNoCase = 1;          // texts: case-blind; header words and keys: unsigned
constexpr int32_t kSearchFirst = 2;           // present key: index of the first equal item
constexpr int32_t kSearchAfterLast = 4;       // present key: index just after the last equal item
constexpr int32_t kSearchInsertAt = 8;        // absent key: insertion point instead of -1
constexpr int32_t kSearchPrefixAfter = 0x10;  // texts: a text sorts after longer ones it begins

// Binary search over [start, end) of count items; compare(i) compares the key with item i
// (negative: the key sorts before it). The last remaining item is always compared once more,
// and the results of that step are the ones callers see (see the flags above).
template <class Compare>
int32_t OrderedSearch(int32_t count, int32_t start, int32_t end, int32_t flags, Compare compare) {
  if (start < 0) start = 0;
  if (start >= count) return (flags & kSearchInsertAt) ? count : -1;
  if (static_cast<uint32_t>(end) > static_cast<uint32_t>(count)) end = count;
  if (end <= start) return -1;
  int32_t lo = start;
  int32_t hi = end - 1;
  for (;;) {
    const int32_t half = (hi - lo + 1) / 2;
    const int32_t mid = lo + half;
    const int c = compare(mid);
    if (half == 0) {
      if (c == 0) return (flags & kSearchAfterLast) ? lo + 1 : lo;
      if (!(flags & kSearchInsertAt)) return -1;
      return c < 0 ? lo : lo + 1;
    }
    if (c < 0) {
      hi = mid - 1 > lo ? mid - 1 : lo;
    } else if (c > 0) {
      lo = mid + 1 < hi ? mid + 1 : hi;
    } else {
      if (!(flags & (kSearchFirst | kSearchAfterLast))) return mid;
      flags |= kSearchInsertAt;  // an equal item exists: the result is a position
      if (flags & kSearchFirst) hi = mid - 1;
      if (flags & kSearchAfterLast) lo = mid + 1 < hi ? mid + 1 : hi;
    }
  }
}

// Quicksort of the items lo..hi (inclusive) without recursion: middle pivot, the larger part on
// an explicit stack, the smaller part first. compare(i, j) orders items i and j; swap(i, j)
// exchanges them. Processing the smaller part first bounds the stack by log2 of the range,
// so 30 entries hold every range an int32 count can give. Not stable.
template <class Compare, class Swap>
void OrderedSort(int32_t lo, int32_t hi, Compare compare, Swap swap) {
  struct Range {
    int32_t lo;
    int32_t hi;
  };
  Range stack[30];
  int depth = 0;
  for (;;) {
    if (hi > lo) {
      swap(lo, lo + (hi - lo) / 2);
      int32_t i = lo + 1;
      int32_t j = hi;
      for (;;) {
        while (i <= hi && compare(i, lo) <= 0) ++i;
        while (j > lo && compare(j, lo) >= 0) --j;
        if (j < i) break;
        swap(i, j);
        ++i;
        --j;
      }
      swap(lo, j);
      // [lo, j-1] is not greater than the pivot, [i, hi] not less; between them equal items.
      if (j - lo < hi - i + 1) {
        if (hi - i + 1 >= 2) stack[depth++] = {i, hi};
        hi = j - 1;
      } else {
        if (j - lo >= 2) stack[depth++] = {lo, j - 1};
        lo = i;
      }
      continue;
    }
    if (depth == 0) return;
    --depth;
    lo = stack[depth].lo;
    hi = stack[depth].hi;
  }
}

// The sign of a comparison, negated for a descending sort.
inline int Directed(int c, bool descending) {
  const int sign = (c > 0) - (c < 0);
  return descending ? -sign : sign;
}

}  // namespace textlib_detail
