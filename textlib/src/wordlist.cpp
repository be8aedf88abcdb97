// Word lists, string arrays and the bounded path and mixed-width comparisons, each written once
// over the unit type.
#include "textlib/wordlist.h"

#include <cstdint>
#include <initializer_list>

#include "charunit.h"
#include "textlib/casecmp.h"

namespace {

using textlib_detail::UnitValue;

// Only 'A' to 'Z' change, so 65 becomes 97 while units above 127 pass through untouched. Folding
// goes downwards in case, which matters for ordered compares: 'Z' folds to 122 and so sorts after
// '_' (95).
unsigned FoldAscii(unsigned u) {
  return u >= 'A' && u <= 'Z' ? u + 32 : u;
}

// The text must be terminated; the result counts units, not bytes, and leaves out the terminator.
template <class Ch>
int Length(const Ch* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Calls visit(index, start, length) for each item of the list until it returns false.
template <class Ch, class Visit>
void ForEachItem(const Ch* list, Ch separator, Visit visit) {
  // There is always at least one item: an empty list gives item 0 with length 0, and "a,,b" gives
  // "a", "" and "b". A trailing separator yields a last, empty item.
  const Ch* p = list;
  for (int index = 0;; ++index) {
    const Ch* start = p;
    while (*p != 0 && *p != separator) ++p;
    // The visit comes before the end test, so the last item is reported too, even when empty. The
    // start points into the list and the item is not terminated there, which is why the length
    // goes with it.
    if (!visit(index, start, static_cast<int>(p - start))) return;
    if (*p == 0) return;
    ++p;
  }
}

// Which items a selector picks, and whether any item from k on may still be picked.
class Selector {
 public:
  // A selector of 0 or more names one index. A negative one is a set of bits for items 0 to 30,
  // its sign bit serving only as the marker: 0x80000005 picks items 0 and 2.
  explicit Selector(int32_t selector) : selector_(selector) {}
  bool Picks(int k) const {
    if (selector_ >= 0) return k == selector_;
    // The bound keeps the shift below the width of the mask, since a shift by 32 or more is
    // undefined.
    return k < 31 && ((Mask() >> k) & 1) != 0;
  }
  bool AnyFrom(int k) const {
    if (selector_ >= 0) return k <= selector_;
    // Shifting out the bits below k leaves those still to come: for 0x80000005 this is true at k =
    // 2 and false at k = 3, so walks can stop early.
    return k < 31 && (Mask() >> k) != 0;
  }

 private:
  // The conversion to unsigned makes the right shifts bring in zeros instead of copies of the sign
  // bit.
  uint32_t Mask() const { return static_cast<uint32_t>(selector_) & 0x7FFFFFFF; }
  int32_t selector_;
};

// Terminators are not looked for, so both sides must hold n units; FindWord ensures this by
// comparing the lengths first.
template <class Ch>
bool SameUnits(const Ch* a, const Ch* b, int n, bool noCase) {
  for (int i = 0; i < n; ++i) {
    unsigned ua = UnitValue(a[i]);
    unsigned ub = UnitValue(b[i]);
    if (noCase) {
      ua = FoldAscii(ua);
      ub = FoldAscii(ub);
    }
    if (ua != ub) return false;
  }
  return true;
}

// Returns the index of the first equal item or -1. An empty word matches an empty item, so "" in
// "a,,b" gives 1. Case folding here is ASCII for both widths, unlike in the string-array searches.
template <class Ch>
int FindWord(const Ch* word, int length, const Ch* list, Ch separator, bool noCase) {
  if (length < 0) return -1;
  int found = -1;
  ForEachItem(list, separator, [&](int index, const Ch* item, int itemLength) {
    if (itemLength == length && SameUnits(item, word, length, noCase)) {
      found = index;
      return false;
    }
    return true;
  });
  return found;
}

// One unit pair of a case-blind string-array compare: ASCII folding for 8-bit text, the
// library's 16-bit case-blind compare (with its installed tables) for 16-bit text.
bool UnitEqual(char a, char b, bool noCase) {
  return noCase ? FoldAscii(UnitValue(a)) == FoldAscii(UnitValue(b)) : a == b;
}
// The compare is given one unit from each side, so the result depends on that pair alone and not
// on its neighbours.
bool UnitEqual(WCHAR a, WCHAR b, bool noCase) {
  return noCase ? MemICompareW(&a, &b, 1) == 0 : a == b;
}

// The string equals the word of the given length (-1: the word is terminated).
template <class Ch>
bool StringMatches(const Ch* s, const Ch* word, int length, bool noCase) {
  // A negative length selects the terminated form, so callers that pass on a length of their own
  // must reject negative values first.
  if (length < 0) {
    if constexpr (sizeof(Ch) == 2) {
      // With a terminated 16-bit word the whole strings can go to the library compare in one call;
      // the loops below serve the other cases.
      if (noCase) return StrICompareW(s, word) == 0;
    }
    int i = 0;
    // Testing s[i] for the terminator first keeps the loop from running past a string shorter than
    // the word.
    for (; word[i] != 0; ++i)
      if (s[i] == 0 || !UnitEqual(s[i], word[i], noCase)) return false;
    // The word has ended, so the string must end here too: "abc" does not match the word "ab".
    return s[i] == 0;
  }
  for (int i = 0; i < length; ++i)
    if (s[i] == 0 || !UnitEqual(s[i], word[i], noCase)) return false;
  // The loop met no terminator in the first length units, so this unit is still within the string.
  // For length 0 only an empty string matches.
  return s[length] == 0;
}

// The search ends at count or at the first null pointer, whichever comes first, so entries behind
// a null are not reached.
template <class Ch>
int FindString(const Ch* word, int length, const Ch* const* array, int count, bool noCase) {
  for (int k = 0; k < count && array[k] != nullptr; ++k)
    if (StringMatches(array[k], word, length, noCase)) return k;
  return -1;
}

template <class Ch>
const Ch* Item(const Ch* list, int index, Ch separator, int* length, const Ch* defaultText) {
  // Without a length the caller gets the plain list start, even for an empty list. The text is not
  // cut at the separator: item 0 of "a,b" reads as "a,b".
  if (index == 0 && length == nullptr) return list;
  const Ch* found = nullptr;
  int foundLength = 0;
  if (index >= 0) {
    ForEachItem(list, separator, [&](int k, const Ch* item, int itemLength) {
      // Returning true walks on to the next item; the wanted one is recorded below and ends the
      // walk.
      if (k < index) return true;
      found = item;
      foundLength = itemLength;
      return false;
    });
  }
  // Reached for a negative index or one past the last item. A null default gives a null result
  // with length 0, whereas an empty item that exists keeps its non-null pointer.
  if (found == nullptr) {
    found = defaultText;
    foundLength = defaultText ? Length(defaultText) : 0;
  }
  if (length) *length = foundLength;
  return found;
}

// Appends up to length units to dst while fewer than room are written.
template <class Ch>
void Append(Ch* dst, int* written, int room, const Ch* text, int length) {
  // The count is carried in written across calls, so successive pieces join up without a
  // separator. Callers pass size - 1 as room to keep one unit for the terminator.
  for (int i = 0; i < length && *written < room; ++i) dst[(*written)++] = text[i];
}

// Picked items are run together: "ab,cd,ef" with selector 0x80000005 gives "abef". With size 4 it
// is cut to "abe" and 3 is returned.
template <class Ch>
int ExtractItems(Ch* dst, const Ch* list, int size, int32_t selector, Ch separator) {
  // With no room even for a terminator, dst is left untouched.
  if (size <= 0) return 0;
  const Selector pick(selector);
  int written = 0;
  ForEachItem(list, separator, [&](int k, const Ch* item, int itemLength) {
    if (pick.Picks(k)) Append(dst, &written, size - 1, item, itemLength);
    // The walk ends once no later item can be picked or the buffer is full, which spares scanning
    // the rest of a long list.
    return pick.AnyFrom(k + 1) && written < size - 1;
  });
  dst[written] = 0;
  return written;
}

template <class Ch>
int ExtractStrings(Ch* dst, const Ch* const* array, int size, int32_t selector, int count) {
  if (size <= 0) return 0;
  const Selector pick(selector);
  int written = 0;
  // The count is tested before the element is read, and a null pointer ends the array early.
  for (int k = 0; k < count && array[k] != nullptr && pick.AnyFrom(k) && written < size - 1;
       ++k) {
    if (pick.Picks(k)) Append(dst, &written, size - 1, array[k], Length(array[k]));
  }
  dst[written] = 0;
  return written;
}

// The total is not limited by a buffer, so total + 1 units are enough for ExtractItems with the
// same list, selector and separator.
template <class Ch>
int MeasureItems(const Ch* list, int32_t selector, Ch separator, int* offset) {
  const Selector pick(selector);
  int total = 0;
  int first = -1;
  ForEachItem(list, separator, [&](int k, const Ch* item, int itemLength) {
    if (pick.Picks(k)) {
      if (first < 0) first = static_cast<int>(item - list);
      total += itemLength;
    }
    return pick.AnyFrom(k + 1);
  });
  // When nothing was picked the offset is that of the list's terminator: selector 5 on "ab,cd,ef"
  // gives total 0 and offset 8.
  if (offset) *offset = first >= 0 ? first : Length(list);
  return total;
}

template <class Ch>
int MeasureStrings(const Ch* const* array, int32_t selector, int count, int* index) {
  const Selector pick(selector);
  int total = 0;
  int first = -1;
  int k = 0;
  for (; k < count && array[k] != nullptr && pick.AnyFrom(k); ++k) {
    if (!pick.Picks(k)) continue;
    if (first < 0) first = k;
    total += Length(array[k]);
  }
  // When nothing was picked, k is where the loop stopped: selector 5 on three strings gives 3.
  if (index) *index = first >= 0 ? first : k;
  return total;
}

// Separators rank lowest, then '.', then other units, so "a/b" comes before "a.b", and "a\b"
// equals "a/b".
template <class Ch>
int PathCompare(const Ch* a, const Ch* b, int n, bool noCase) {
  for (int i = 0; i < n; ++i) {
    unsigned ca = UnitValue(a[i]);
    unsigned cb = UnitValue(b[i]);
    if (ca == cb) {
      if (ca == 0) return 0;
      continue;
    }
    // The ends are checked before the mapping because a separator is mapped to 0 too; otherwise
    // "a" and "a/" would compare as equal.
    if (ca == 0) return -1;
    if (cb == 0) return 1;
    for (unsigned* c : {&ca, &cb}) {
      if (*c == '\\' || *c == '/') {
        *c = 0;
      } else if (*c == '.') {
        *c = 1;
      } else if (noCase) {
        *c = FoldAscii(*c);
      }
    }
    // Units that differ only as '\' and '/', or in case when noCase is set, are equal by now and
    // the loop goes on.
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
  }
  return 0;
}

int CompareWithNarrow(const WCHAR* a, const char* b, int n, bool noCase) {
  for (int i = 0; i < n; ++i) {
    unsigned ua = a[i];
    // The byte is widened by value, with no code page involved: byte 0xE9 equals unit 0x00E9.
    // Going through unsigned char keeps bytes above 127 from turning negative.
    unsigned ub = static_cast<unsigned char>(b[i]);
    if (noCase) {
      ua = FoldAscii(ua);
      ub = FoldAscii(ub);
    }
    if (ua != ub) return static_cast<int>(ua) - static_cast<int>(ub);
    // Both units are equal here, so one zero means that both strings have ended.
    if (ua == 0) return 0;
  }
  return 0;
}

}  // namespace

int WordListFindA(const char* word, const char* list, char separator) {
  return FindWord(word, Length(word), list, separator, false);
}
int WordListFindW(const WCHAR* word, const WCHAR* list, WCHAR separator) {
  return FindWord(word, Length(word), list, separator, false);
}
int WordListFindNoCaseA(const char* word, const char* list, char separator) {
  return FindWord(word, Length(word), list, separator, true);
}
int WordListFindNoCaseW(const WCHAR* word, const WCHAR* list, WCHAR separator) {
  return FindWord(word, Length(word), list, separator, true);
}
// The word needs no terminator, as only its first length units are read; a negative length gives
// -1.
int WordListFindNA(const char* word, const char* list, int length, char separator) {
  return FindWord(word, length, list, separator, false);
}
int WordListFindNW(const WCHAR* word, const WCHAR* list, int length, WCHAR separator) {
  return FindWord(word, length, list, separator, false);
}
int WordListFindNoCaseNA(const char* word, const char* list, int length, char separator) {
  return FindWord(word, length, list, separator, true);
}
int WordListFindNoCaseNW(const WCHAR* word, const WCHAR* list, int length, WCHAR separator) {
  return FindWord(word, length, list, separator, true);
}

int StrArrayFindA(const char* word, const char* const* array, int count) {
  return FindString(word, -1, array, count, false);
}
int StrArrayFindW(const WCHAR* word, const WCHAR* const* array, int count) {
  return FindString(word, -1, array, count, false);
}
int StrArrayFindNoCaseA(const char* word, const char* const* array, int count) {
  return FindString(word, -1, array, count, true);
}
int StrArrayFindNoCaseW(const WCHAR* word, const WCHAR* const* array, int count) {
  return FindString(word, -1, array, count, true);
}
int StrArrayFindNA(const char* word, const char* const* array, int length, int count) {
  // The check is needed here because FindString takes a negative length to mean a terminated word
  // and would read on to a terminator.
  return length < 0 ? -1 : FindString(word, length, array, count, false);
}
int StrArrayFindNW(const WCHAR* word, const WCHAR* const* array, int length, int count) {
  return length < 0 ? -1 : FindString(word, length, array, count, false);
}
int StrArrayFindNoCaseNA(const char* word, const char* const* array, int length, int count) {
  return length < 0 ? -1 : FindString(word, length, array, count, true);
}
int StrArrayFindNoCaseNW(const WCHAR* word, const WCHAR* const* array, int length, int count) {
  return length < 0 ? -1 : FindString(word, length, array, count, true);
}

const char* WordListItemA(const char* list, int index, char separator, int* length,
                          const char* defaultText) {
  return Item(list, index, separator, length, defaultText);
}
const WCHAR* WordListItemW(const WCHAR* list, int index, WCHAR separator, int* length,
                           const WCHAR* defaultText) {
  return Item(list, index, separator, length, defaultText);
}

int WordListExtractA(char* dst, const char* list, int size, int32_t selector, char separator) {
  return ExtractItems(dst, list, size, selector, separator);
}
int WordListExtractW(WCHAR* dst, const WCHAR* list, int size, int32_t selector,
                     WCHAR separator) {
  return ExtractItems(dst, list, size, selector, separator);
}
int StrArrayExtractA(char* dst, const char* const* array, int size, int32_t selector, int count) {
  return ExtractStrings(dst, array, size, selector, count);
}
int StrArrayExtractW(WCHAR* dst, const WCHAR* const* array, int size, int32_t selector,
                     int count) {
  return ExtractStrings(dst, array, size, selector, count);
}

int WordListMeasureA(const char* list, int32_t selector, char separator, int* offset) {
  return MeasureItems(list, selector, separator, offset);
}
int WordListMeasureW(const WCHAR* list, int32_t selector, WCHAR separator, int* offset) {
  return MeasureItems(list, selector, separator, offset);
}
int StrArrayMeasureA(const char* const* array, int32_t selector, int count, int* index) {
  return MeasureStrings(array, selector, count, index);
}
int StrArrayMeasureW(const WCHAR* const* array, int32_t selector, int count, int* index) {
  return MeasureStrings(array, selector, count, index);
}

int PathCmpNA(const char* a, const char* b, int n) {
  return PathCompare(a, b, n, false);
}
int PathCmpNW(const WCHAR* a, const WCHAR* b, int n) {
  return PathCompare(a, b, n, false);
}
int PathCmpNoCaseNA(const char* a, const char* b, int n) {
  return PathCompare(a, b, n, true);
}
int PathCmpNoCaseNW(const WCHAR* a, const WCHAR* b, int n) {
  return PathCompare(a, b, n, true);
}

int StrCmpWithNarrowNW(const WCHAR* a, const char* b, int n) {
  return CompareWithNarrow(a, b, n, false);
}
int StrCmpWithNarrowNoCaseNW(const WCHAR* a, const char* b, int n) {
  return CompareWithNarrow(a, b, n, true);
}
