// Sorted string lists: the binary searches of CTextList by text, by header words and by caller
// comparison, sorted insertion, the in-place sort and its comparison callbacks. The engine's
// keyword list and the directory listing keep their items in order with these.
#include <cstring>

#include "ordered.h"
#include "textlib/casecmp.h"
#include "textlib/textlist.h"

using namespace textlib_detail;

namespace {
// Orders list items and finds places in that order. The searches hand OrderedSearch a lambda that
// compares the key with item i; they differ in what they compare: text, header words, or whatever
// a caller's callback looks at. Sorting goes through SortBy, which gives OrderedSort a comparison
// and a swap of item pointers. The callbacks at the end compare two items by index, often with the
// text as tie-breaker. A search is meaningful on a list kept in the order of its own comparison,
// so sort callback, search method and flags have to agree.
template <class T>
int Order(T a, T b) {
  // Gives -1, 0 or 1 without subtracting, which could overflow: for the int32_t values -2147483648
  // and 1 the result is -1.
  return (a > b) - (a < b);
}

int32_t ReadWord(const char* p) {
  int32_t v;
  // memcpy reads the word from any byte offset, aligned or not.
  std::memcpy(&v, p, sizeof v);
  return v;
}

int64_t ReadWord64(const char* p) {
  int64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Both halves pass through uint32_t, otherwise a negative low word would sign-extend over the high
// one. Low -1 with high 0 gives 4294967295, not -1.
int64_t Combine(int32_t low, int32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                              static_cast<uint32_t>(low));
}

// The text order of the sorted searches: the common bytes (unsigned, or case-blind with flag 1),
// then the shorter text first (last with flag 0x10). Zero bytes are ordinary bytes.
int CompareKeyText(const char* key, int32_t keyLength, const char* text, int32_t textLength,
                   int32_t flags) {
  const int32_t n = keyLength < textLength ? keyLength : textLength;
  int c = 0;
  if (n > 0) {
    c = (flags & kSearchNoCase) ? MemICompare(key, text, n)
                                : std::memcmp(key, text, static_cast<size_t>(n));
    // The byte comparisons may return any magnitude, so the result is reduced to its sign.
    c = (c > 0) - (c < 0);
  }
  if (c != 0 || keyLength == textLength) return c;
  // Reached when the common bytes are equal but the lengths differ. Key "ab" against text "abc"
  // gives -1, or 1 with kSearchPrefixAfter.
  const int shorterFirst = keyLength < textLength ? -1 : 1;
  return (flags & kSearchPrefixAfter) ? -shorterFirst : shorterFirst;
}

// Changes the caller's length as well: a null pointer or negative length becomes a key of length
// 0, so pointer and length agree in the comparisons that follow.
const char* KeyBytes(const void* bytes, int32_t& length) {
  if (!bytes || length < 0) {
    length = 0;
    return "";
  }
  return static_cast<const char*>(bytes);
}
}  // namespace

int32_t CTextList::FindSorted(int32_t length, const void* bytes, int32_t start, int32_t end,
                              int32_t flags) const {
  // Must run before the search, since the lambda captures length by reference and relies on the
  // corrected value.
  const char* key = KeyBytes(bytes, length);
  return OrderedSearch(m_nCount, start, end, flags, [&](int32_t i) {
    return CompareKeyText(key, length, UncheckedText(i), UncheckedLength(i), flags);
  });
}

int32_t CTextList::FindSortedHeaderIntText(int32_t key, int32_t length, const void* bytes,
                                           int32_t start, int32_t end, int32_t flags) const {
  // The comparison reads four header bytes of an item, so a list with smaller headers is refused
  // with -1.
  if (m_nHeaderSize < 4) return -1;
  const char* text = KeyBytes(bytes, length);
  return OrderedSearch(m_nCount, start, end, flags, [&](int32_t i) {
    // The word is compared unsigned: -1 counts as 4294967295 and comes after 5. A list sorted by
    // signed value has a different order once negative words occur.
    const int c = Order<uint32_t>(key, ReadWord(At(i)));
    return c ? c : CompareKeyText(text, length, UncheckedText(i), UncheckedLength(i), flags);
  });
}

int32_t CTextList::FindSortedHeaderInt64Text(int32_t low, int32_t high, int32_t length,
                                             const void* bytes, int32_t start, int32_t end,
                                             int32_t flags) const {
  if (m_nHeaderSize < 8) return -1;
  const char* text = KeyBytes(bytes, length);
  // The 64-bit key is unsigned too, which is the order of TextListCompareUInt64Text.
  const uint64_t key = static_cast<uint64_t>(Combine(low, high));
  return OrderedSearch(m_nCount, start, end, flags, [&](int32_t i) {
    const int c = Order<uint64_t>(key, ReadWord64(At(i)));
    return c ? c : CompareKeyText(text, length, UncheckedText(i), UncheckedLength(i), flags);
  });
}

int32_t CTextList::FindSortedHeaderIntAtOffset(int32_t key, int32_t offset, int32_t start,
                                               int32_t end, int32_t flags) const {
  // The whole word must lie inside the header: with 8 header bytes, offsets 0 to 4 pass. The
  // 64-bit sum keeps a huge offset from wrapping past the test.
  if (offset < 0 || static_cast<int64_t>(offset) + 4 > m_nHeaderSize) return -1;
  return OrderedSearch(m_nCount, start, end, flags, [&](int32_t i) {
    const int32_t v = ReadWord(At(i) + offset);
    // With no text to compare, kSearchNoCase selects unsigned order here. Key -1 sorts before 5
    // without the flag and after it with the flag.
    return (flags & kSearchNoCase) ? Order<uint32_t>(key, v) : Order<int32_t>(key, v);
  });
}

int32_t CTextList::FindSortedHeaderInt64AtOffset(int32_t low, int32_t high, int32_t offset,
                                                 int32_t start, int32_t end, int32_t flags) const {
  // Eight bytes are read, so a 12-byte header allows offsets 0 to 4.
  if (offset < 0 || static_cast<int64_t>(offset) + 8 > m_nHeaderSize) return -1;
  const int64_t key = Combine(low, high);
  return OrderedSearch(m_nCount, start, end, flags, [&](int32_t i) {
    const int64_t v = ReadWord64(At(i) + offset);
    return (flags & kSearchNoCase) ? Order<uint64_t>(key, v) : Order<int64_t>(key, v);
  });
}

// The word at offset 0, with the same header size test and the same use of kSearchNoCase for
// unsigned order.
int32_t CTextList::FindSortedHeaderInt(int32_t key, int32_t start, int32_t end,
                                       int32_t flags) const {
  return FindSortedHeaderIntAtOffset(key, 0, start, end, flags);
}

int32_t CTextList::FindSortedHeaderInt64(int32_t low, int32_t high, int32_t start, int32_t end,
                                         int32_t flags) const {
  return FindSortedHeaderInt64AtOffset(low, high, 0, start, end, flags);
}

// The callback gets the key first and then the start of the item, where its header lies. Its sign
// must tell how the key compares with the item, not the reverse.
int32_t CTextList::FindSortedItemFn(const void* key, int32_t start, int32_t end, int32_t flags,
                                    TextListItemKeyCompare compare) const {
  if (!compare) return -1;
  return OrderedSearch(m_nCount, start, end, flags,
                       [&](int32_t i) { return compare(key, At(i)); });
}

int32_t CTextList::FindSortedFn(void* context, const void* key, int32_t start, int32_t end,
                                int32_t flags, TextListContextKeyCompare compare) const {
  if (!compare) return -1;
  // The context goes through unchanged, as the last argument.
  return OrderedSearch(m_nCount, start, end, flags,
                       [&](int32_t i) { return compare(key, At(i), context); });
}

int32_t CTextList::FindSortedTextFn(const void* key, int32_t start, int32_t end, int32_t flags,
                                    TextListTextKeyCompare compare) const {
  if (!compare) return -1;
  // The callback gets no length, so it has to find the end of the text by itself.
  return OrderedSearch(m_nCount, start, end, flags,
                       [&](int32_t i) { return compare(key, UncheckedText(i)); });
}

int32_t CTextList::FindSortedTextNFn(int32_t length, const void* key, int32_t start, int32_t end,
                                     int32_t flags, TextListTextNKeyCompare compare) const {
  // A negative length is refused here, whereas KeyBytes would turn it into an empty key.
  if (!compare || length < 0) return -1;
  return OrderedSearch(m_nCount, start, end, flags, [&](int32_t i) {
    const int32_t textLength = UncheckedLength(i);
    // The callback sees just the length both texts share; if it finds no difference there, the
    // lengths decide.
    const int c = compare(key, UncheckedText(i), length < textLength ? length : textLength);
    if (c != 0 || length == textLength) return c;
    // Key "ab" against "abc" yields 1, the opposite of CompareKeyText without kSearchPrefixAfter.
    return length < textLength ? 1 : -1;  // a text sorts after the longer ones it begins
  });
}

int32_t CTextList::InsertSorted(const char* text, int32_t flags, const void* header) {
  const int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  // The list must already be in text order under the same flags, or the new item lands in an
  // arbitrary place.
  const int32_t index = FindSorted(length, text, 0, -1, flags);
  return InsertData(length, text, index, header);
}

// Sorts the items from start up to but not including end. Both bounds are clamped first, so
// callers may pass values outside the list.
template <class Compare>
void CTextList::SortBy(int32_t start, int32_t end, int32_t descending, Compare compare) {
  if (start < 0) start = 0;
  if (start >= m_nCount) return;
  // As unsigned, a negative end is larger than the count, so -1 means up to the last item, as does
  // an end that is too large.
  if (static_cast<uint32_t>(end) > static_cast<uint32_t>(m_nCount)) end = m_nCount;
  // Also catches an end at or before start.
  if (end - start < 2) return;
  const bool down = descending != 0;
  OrderedSort(
      start, end - 1, [&](int32_t i, int32_t j) { return Directed(compare(i, j), down); },
      [this](int32_t i, int32_t j) {
        // Just the pointers change places; the item blocks stay where they are, so pointers to
        // their contents remain valid.
        char* item = At(i);
        At(i) = At(j);
        At(j) = item;
      });
}

// The callback gets the list and two indexes. Swaps go on between calls, so an index must not be
// remembered from one call to the next.
void CTextList::Sort(int32_t start, int32_t end, TextListCompare compare, int32_t descending) {
  if (!compare) return;
  SortBy(start, end, descending, [&](int32_t i, int32_t j) { return compare(this, i, j); });
}

void CTextList::SortItemsFn(TextListItemsCompare compare, void* context, int32_t offset,
                            int32_t start, int32_t end, int32_t descending) {
  if (!compare) return;
  SortBy(start, end, descending, [&](int32_t i, int32_t j) {
    // The offset counts bytes from the start of the item, header included, and is added to both
    // items alike.
    return compare(context, At(i) + offset, At(j) + offset);
  });
}

void CTextList::SortTextFn(TextListTextsCompare compare, int32_t start, int32_t end,
                           int32_t descending) {
  if (!compare) return;
  SortBy(start, end, descending,
         [&](int32_t i, int32_t j) { return compare(UncheckedText(i), UncheckedText(j)); });
}

// ---- comparison callbacks for Sort

namespace {
// strcmp stops at the first zero byte, unlike CompareKeyText, so texts that differ after such a
// byte count as equal here.
int Text(const CTextList* list, int32_t i, int32_t j) {
  const int c = std::strcmp(list->UncheckedText(i), list->UncheckedText(j));
  return (c > 0) - (c < 0);
}

int TextNoCase(const CTextList* list, int32_t i, int32_t j) {
  const int c = StrICompare(list->UncheckedText(i), list->UncheckedText(j));
  return (c > 0) - (c < 0);
}

// Header word 0 is the low half and word 1 the high half, as in the 64-bit searches.
int64_t Word64(const CTextList* list, int32_t i) {
  return Combine(list->GetHeaderIntAt(i, 0), list->GetHeaderIntAt(i, 1));
}
}  // namespace

int TextListCompareText(const CTextList* list, int32_t i, int32_t j) {
  return Text(list, i, j);
}

int TextListCompareTextNoCase(const CTextList* list, int32_t i, int32_t j) {
  return TextNoCase(list, i, j);
}

// Signed order, -1 before 0, which FindSortedHeaderInt expects without kSearchNoCase.
int TextListCompareInt(const CTextList* list, int32_t i, int32_t j) {
  return Order(list->GetHeaderInt(i), list->GetHeaderInt(j));
}

int TextListCompareIntText(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareInt(list, i, j);
  // The text is compared just when the header words are equal.
  return c ? c : Text(list, i, j);
}

int TextListCompareIntTextNoCase(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareInt(list, i, j);
  return c ? c : TextNoCase(list, i, j);
}

// Signed order of the combined words, the one FindSortedHeaderInt64 uses without kSearchNoCase.
int TextListCompareInt64(const CTextList* list, int32_t i, int32_t j) {
  return Order(Word64(list, i), Word64(list, j));
}

int TextListCompareInt64Text(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareInt64(list, i, j);
  return c ? c : Text(list, i, j);
}

int TextListCompareInt64TextNoCase(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareInt64(list, i, j);
  return c ? c : TextNoCase(list, i, j);
}

// Unsigned order, -1 after 0: the order of FindSortedHeaderInt with kSearchNoCase, and of the word
// in FindSortedHeaderIntText.
int TextListCompareUInt(const CTextList* list, int32_t i, int32_t j) {
  return Order(static_cast<uint32_t>(list->GetHeaderInt(i)),
               static_cast<uint32_t>(list->GetHeaderInt(j)));
}

int TextListCompareUIntText(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareUInt(list, i, j);
  return c ? c : Text(list, i, j);
}

int TextListCompareUIntTextNoCase(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareUInt(list, i, j);
  return c ? c : TextNoCase(list, i, j);
}

// The casts come after both words are joined, so the top bit of the high word counts as value and
// not as sign.
int TextListCompareUInt64(const CTextList* list, int32_t i, int32_t j) {
  return Order(static_cast<uint64_t>(Word64(list, i)), static_cast<uint64_t>(Word64(list, j)));
}

int TextListCompareUInt64Text(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareUInt64(list, i, j);
  return c ? c : Text(list, i, j);
}

int TextListCompareUInt64TextNoCase(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareUInt64(list, i, j);
  return c ? c : TextNoCase(list, i, j);
}

// Shorter texts come first, whatever they contain.
int TextListCompareLength(const CTextList* list, int32_t i, int32_t j) {
  return Order(static_cast<uint32_t>(list->UncheckedLength(i)),
               static_cast<uint32_t>(list->UncheckedLength(j)));
}

// "b" comes before "aa" because its length is smaller; "aa" and "ab" tie on length and fall back
// to the text.
int TextListCompareLengthText(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareLength(list, i, j);
  return c ? c : Text(list, i, j);
}

// Among equal lengths "a" comes before "B", while the case-sensitive form puts "B" first.
int TextListCompareLengthTextNoCase(const CTextList* list, int32_t i, int32_t j) {
  const int c = TextListCompareLength(list, i, j);
  return c ? c : TextNoCase(list, i, j);
}
