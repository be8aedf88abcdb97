// CTextList: the library's ordered list of texts. Every item is one block holding the
// text's length, a caller header of the list's header size, the text and a terminating zero;
// the engine's lines, the directory listing, the registry's multi-strings and every history
// keep their texts in one. Index and range rules: see the comment above the class.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>

class CString;
class CTextList;
namespace textlist_detail {
class ItemPool;
}

// Compares items i and j of a list for CTextList::Sort: -1, 0 or 1.
using TextListCompare = int (*)(const CTextList* list, int32_t i, int32_t j);
// Caller comparisons of the sorted searches: negative when the key sorts before the item.
using TextListItemKeyCompare = int (*)(const void* key, const char* item);
using TextListContextKeyCompare = int (*)(const void* key, const char* item, void* context);
using TextListTextKeyCompare = int (*)(const void* key, const char* text);
using TextListTextNKeyCompare = int (*)(const void* key, const char* text, int32_t n);
// Comparisons of SortItemsFn (item pointers plus an offset) and SortTextFn (item texts).
using TextListItemsCompare = int (*)(void* context, const void* a, const void* b);
using TextListTextsCompare = int (*)(const char* a, const char* b);

// Comparison callbacks for CTextList::Sort; each compares items i and j by the keys in its
// name, in order, and returns -1, 0 or 1 from the first that differs. Texts compare as terminated
// strings (unsigned bytes, or StrICompare for NoCase); header words read as 0 when the header is
// too short for them; 64-bit values are the first two header words, low word first.
int TextListCompareText(const CTextList* list, int32_t i, int32_t j);
int TextListCompareTextNoCase(const CTextList* list, int32_t i, int32_t j);
int TextListCompareInt(const CTextList* list, int32_t i, int32_t j);
int TextListCompareIntText(const CTextList* list, int32_t i, int32_t j);
int TextListCompareIntTextNoCase(const CTextList* list, int32_t i, int32_t j);
int TextListCompareInt64(const CTextList* list, int32_t i, int32_t j);
int TextListCompareInt64Text(const CTextList* list, int32_t i, int32_t j);
int TextListCompareInt64TextNoCase(const CTextList* list, int32_t i, int32_t j);
int TextListCompareUInt(const CTextList* list, int32_t i, int32_t j);
int TextListCompareUIntText(const CTextList* list, int32_t i, int32_t j);
int TextListCompareUIntTextNoCase(const CTextList* list, int32_t i, int32_t j);
int TextListCompareUInt64(const CTextList* list, int32_t i, int32_t j);
int TextListCompareUInt64Text(const CTextList* list, int32_t i, int32_t j);
int TextListCompareUInt64TextNoCase(const CTextList* list, int32_t i, int32_t j);
int TextListCompareLength(const CTextList* list, int32_t i, int32_t j);
int TextListCompareLengthText(const CTextList* list, int32_t i, int32_t j);
int TextListCompareLengthTextNoCase(const CTextList* list, int32_t i, int32_t j);

// Compare mode of Find and of MRU lists: case-blind, with a fast word-wise start.
constexpr int32_t TEXTLIST_NOCASE = 0x12345678;

// Indexes are int32. An insert position above the count (compared unsigned, so -1 too) appends;
// a single index is compared unsigned with the count; a range [start, end) takes a negative start
// as 0 and an end above the count (unsigned, so -1 too) as the count. The join functions compare
// the end signed: a negative end gives an empty range there.
//
// Item layout in this 64-bit build: the block starts with 4 bytes of padding and the 32-bit length,
// then the header, the text and a zero. An item pointer points at the header, which is therefore
// 8-byte aligned, so callers may lay records holding pointers over the header. The length lies in
// the 4 bytes before the item pointer. Items never move; pointers into them stay valid until the
// item is replaced, removed or appended to.
class CTextList {
 public:
  explicit CTextList(int32_t headerSize = 0);
  CTextList(const CTextList& other);
  ~CTextList();
  // Empties the list, takes the other's header size, MRU settings and spare word, and inserts
  // copies of all its items. Assigning a list to itself changes nothing.
  CTextList& operator=(const CTextList& other);

  // -1 returns the header size; a size >= 0 is set while the list is empty and returned; -1 when
  // refused.
  int32_t HeaderSize(int32_t size);
  int32_t GetCount() const { return m_nCount; }
  // Makes room for at least capacity items, so that inserts up to that count do not grow the
  // array (it never shrinks). Returns the capacity.
  int32_t Reserve(int32_t capacity);

  // The length word of an item (given by its item pointer).
  static int32_t ItemLength(const char* item) {
    int32_t length;
    std::memcpy(&length, item - 4, sizeof length);
    return length;
  }

  char* ItemAt(int32_t i) const { return InRange(i) ? At(i) : nullptr; }
  char* TextAt(int32_t i) const { return InRange(i) ? At(i) + m_nHeaderSize : nullptr; }
  int32_t LengthAt(int32_t i) const { return InRange(i) ? ItemLength(At(i)) : 0; }
  char* TextAndLengthAt(int32_t i, int32_t* length) const;
  // The caller guarantees 0 <= i < count.
  char* UncheckedItem(int32_t i) const { return At(i); }
  char* UncheckedText(int32_t i) const { return At(i) + m_nHeaderSize; }
  int32_t UncheckedLength(int32_t i) const { return ItemLength(At(i)); }

  int32_t GetHeaderInt(int32_t i) const { return GetHeaderIntAt(i, 0); }
  int32_t GetHeaderIntAt(int32_t i, int32_t col) const;
  // The pointer SetHeaderPtr stored (NULL when out of range or the header is too short).
  void* GetHeaderPtr(int32_t i) const;
  // Copies the text and its zero into the buffer; the length, or -1 with an empty buffer when i
  // is out of range or the buffer holds less than length + 1 bytes.
  int32_t GetText(int32_t i, char* buffer, int32_t size) const;
  // A new block (free with delete[]) with the text and its zero; the length, or -1 and NULL.
  int32_t GetTextCopy(int32_t i, char** out) const;
  // Copies the header bytes out; the item pointer, NULL when out of range.
  char* GetHeader(int32_t i, void* destination) const;
  // Copies header-size bytes into the header (NULL: zeros); the item pointer, NULL out of range.
  char* SetHeader(int32_t i, const void* source);

  // Header setters: each returns the value it replaced; 0 (NULL) and no change when i is out of
  // range or the header is too short. The pointer form needs sizeof(void*) header bytes.
  void* SetHeaderPtr(int32_t i, void* pointer);
  int32_t SetHeaderInt(int32_t i, int32_t value) { return SetHeaderIntAt(i, value, 0); }
  int64_t SetHeaderInt64(int32_t i, int32_t low, int32_t high) {
    return SetHeaderInt64At(i, low, high, 0);
  }
  int16_t SetHeaderShort(int32_t i, int16_t value) { return SetHeaderShortAt(i, value, 0); }
  uint8_t SetHeaderByte(int32_t i, uint8_t value) { return SetHeaderByteAt(i, value, 0); }
  int32_t SetHeaderIntAt(int32_t i, int32_t value, int32_t col);
  int64_t SetHeaderInt64At(int32_t i, int32_t low, int32_t high, int32_t col);
  int16_t SetHeaderShortAt(int32_t i, int16_t value, int32_t col);
  uint8_t SetHeaderByteAt(int32_t i, uint8_t value, int32_t pos);

  // Inserts return the index of the first inserted item. A NULL text is the empty text; a NULL
  // header stores zero bytes.
  int32_t Insert(const char* text, int32_t index = -1, const void* header = nullptr);
  int32_t InsertData(int32_t length, const void* bytes, int32_t index = -1,
                     const void* header = nullptr);
  // Copies of the other list's items start to end-1; -1 when it is NULL or the range is empty.
  int32_t InsertFrom(const CTextList* other, int32_t index, int32_t start, int32_t end);
  // Inserts every part of the text between separators; separator 0 takes a multi-string.
  // -1 for a NULL or empty text.
  int32_t InsertSplit(char separator, const char* text, int32_t index = -1,
                      const void* header = nullptr);
  // The same within the first n characters; -1 for a NULL text or n < 0.
  int32_t InsertSplitN(char separator, int32_t n, const char* text, int32_t index = -1,
                       const void* header = nullptr);
  // Allocates an item block as the inserts do and returns its item pointer.
  static char* MakeItem(int32_t length, const void* bytes, int32_t headerSize, const void* header);
  // Inserts an item made by MakeItem with this list's header size; -1 for NULL.
  int32_t AttachItem(char* item, int32_t index);
  // Takes item i out without freeing it; NULL when out of range.
  char* DetachItem(int32_t i);
  // Frees a detached item (NULL allowed); returns NULL.
  static char* FreeItem(char* item);

  // Replace item i by a new block; a NULL header keeps the old one. i, or -1 when out of range.
  int32_t SetText(const char* text, int32_t i, const void* header = nullptr);
  int32_t SetData(int32_t length, const void* bytes, int32_t i, const void* header = nullptr);
  // Appends to the text of item i (keeping its header) and returns i; with no bytes returns the
  // item's length; out of range inserts a new last item with the header and returns its index.
  int32_t AppendToItem(int32_t length, const void* bytes, int32_t i, const void* header = nullptr);
  int32_t AppendTextToItem(const char* text, int32_t i, const void* header = nullptr);

  int32_t Remove(int32_t i);
  int32_t RemoveRange(int32_t start, int32_t end);
  int32_t RemoveAll();
  // Take the last (first) item out: its header to the destination when given, its text into a
  // new block (Copy) or the buffer; the length, or -1 (an empty list, or a buffer too small, when
  // the item stays).
  int32_t PopBackCopy(char** out, void* header = nullptr);
  int32_t PopBack(int32_t size, char* buffer, void* header = nullptr);
  int32_t PopFrontCopy(char** out, void* header = nullptr);
  int32_t PopFront(int32_t size, char* buffer, void* header = nullptr);
  // Moves item from to position to (-1: the last item); to, 0 on an empty list, -1 out of range.
  int32_t Move(int32_t from, int32_t to);
  // Exchanges two items; an index past the last counts as the last.
  void Swap(int32_t i, int32_t j);

  // Linear searches: the first matching index of the range, -1 when none (or the header is too
  // short). Modes: 0 exact, TEXTLIST_NOCASE, any other value case-blind (MemICompare).
  int32_t Find(int32_t length, const void* bytes, int32_t start = 0, int32_t end = -1,
               int32_t mode = 0) const;
  int32_t FindHeaderInt(int32_t value, int32_t start = 0, int32_t end = -1) const;
  int32_t FindHeaderInt64(int32_t low, int32_t high, int32_t start = 0, int32_t end = -1) const;
  int32_t FindHeaderIntAtOffset(int32_t value, int32_t offset, int32_t start = 0,
                                int32_t end = -1) const;
  int32_t FindHeaderInt64AtOffset(int32_t low, int32_t high, int32_t offset, int32_t start = 0,
                                  int32_t end = -1) const;
  int32_t FindHeaderIntText(int32_t value, int32_t length, const void* bytes, int32_t start = 0,
                            int32_t end = -1, int32_t mode = 0) const;
  int32_t FindHeaderInt64Text(int32_t low, int32_t high, int32_t length, const void* bytes,
                              int32_t start = 0, int32_t end = -1, int32_t mode = 0) const;

  // Range edits: ASCII case, and trimming tab, LF, CR and blank at either end.
  void MakeLower(int32_t start = 0, int32_t end = -1);
  void MakeUpper(int32_t start = 0, int32_t end = -1);
  void TrimLeft(int32_t start = 0, int32_t end = -1);
  void TrimRight(int32_t start = 0, int32_t end = -1);

  // Formatted items: the text is made by the library's printf engine (format language of
  // FormatToSinkV) and inserted, replaced or appended as by InsertData, SetData and
  // AppendToItem. Set and Append give -1 for an index out of range and format nothing; Append
  // gives the item's length when the text is empty. Outside text goes in as an argument, never
  // as the format.
  int32_t InsertFormatV(const void* header, int32_t index, const char* format, va_list args);
  int32_t InsertFormatHdr(const void* header, int32_t index, const char* format, ...);
  int32_t InsertFormat(int32_t index, const char* format, ...);
  int32_t AddFormat(const char* format, ...);
  int32_t SetFormatV(const void* header, int32_t index, const char* format, va_list args);
  int32_t SetFormatHdr(const void* header, int32_t index, const char* format, ...);
  int32_t SetFormat(int32_t index, const char* format, ...);
  int32_t AppendFormatV(const void* header, int32_t index, const char* format, va_list args);
  int32_t AppendFormatHdr(const void* header, int32_t index, const char* format, ...);
  int32_t AppendFormat(int32_t index, const char* format, ...);
  // Formatted sorted inserts: the search runs over the whole list under the flags (see the
  // sorted lookups below), keyed by the text, or by the header's first word (IntText, Int) or
  // first two words (Int64); a -1 from the search (an absent key without flag 8) inserts at 0.
  // Returns the new item's index.
  int32_t InsertSortedFormatV(const void* header, int32_t flags, const char* format,
                              va_list args);
  int32_t InsertSortedFormatIntTextV(const void* header, int32_t flags, const char* format,
                                     va_list args);
  int32_t InsertSortedFormatIntV(const void* header, int32_t flags, const char* format,
                                 va_list args);
  int32_t InsertSortedFormatInt64V(const void* header, int32_t flags, const char* format,
                                   va_list args);
  int32_t InsertSortedFormat(const void* header, int32_t flags, const char* format, ...);
  int32_t InsertSortedFormat(int32_t flags, const char* format, ...);
  int32_t InsertSortedFormatIntText(const void* header, int32_t flags, const char* format, ...);
  int32_t InsertSortedFormatInt(const void* header, int32_t flags, const char* format, ...);
  int32_t InsertSortedFormatInt64(const void* header, int32_t flags, const char* format, ...);

  // Joins give a new block (free with delete[]) in out; -1 and NULL only when the result would
  // pass 2 GiB. JoinMulti: every text and a zero, then one more zero; the size with both zeros.
  int32_t JoinMulti(int32_t start, int32_t end, char** out) const;
  // Every text followed by the separator; a nonzero separator's last one becomes the zero, with
  // separator 0 one more zero follows. The bytes up to and including the last zero.
  int32_t Join(int32_t start, int32_t end, char** out, char separator) const;
  // Join into a CString. Nonzero separator: the text length (without the zero); separator 0:
  // Join's count, the final zero included (an empty range: 1, one zero byte).
  int32_t JoinToCString(int32_t start, int32_t end, CString& string, char separator) const;
  // The texts with a line end after every group of items (group > 0: CR LF after every group-th,
  // group < 0: LF after every -group-th, 0 as 1); items that would make the block larger than the
  // size limit (-1: 0x10000000, the zero counted) are left out.
  void JoinLines(int32_t start, int32_t end, char** out, int32_t sizeLimit, int32_t group) const;

  // Sorted lookups: binary search over [start, end) of a range sorted in the searched order.
  // Flags: 1 texts case-blind (MemICompare) / header words unsigned; 2 a present key gives the
  // first equal item, 4 the index after the last; 8 an absent key gives its insertion point
  // instead of -1; 0x10 a text sorts after the longer texts that begin with it. A header too
  // short for the order gives -1.
  int32_t FindSorted(int32_t length, const void* bytes, int32_t start = 0, int32_t end = -1,
                     int32_t flags = 0) const;
  // First header word unsigned, then the text.
  int32_t FindSortedHeaderIntText(int32_t key, int32_t length, const void* bytes, int32_t start,
                                  int32_t end, int32_t flags) const;
  // The first two header words as an unsigned 64-bit value, then the text.
  int32_t FindSortedHeaderInt64Text(int32_t low, int32_t high, int32_t length, const void* bytes,
                                    int32_t start, int32_t end, int32_t flags) const;
  // Header words signed (unsigned with flag 1).
  int32_t FindSortedHeaderInt(int32_t key, int32_t start, int32_t end, int32_t flags) const;
  int32_t FindSortedHeaderInt64(int32_t low, int32_t high, int32_t start, int32_t end,
                                int32_t flags) const;
  int32_t FindSortedHeaderIntAtOffset(int32_t key, int32_t offset, int32_t start, int32_t end,
                                      int32_t flags) const;
  int32_t FindSortedHeaderInt64AtOffset(int32_t low, int32_t high, int32_t offset, int32_t start,
                                        int32_t end, int32_t flags) const;
  // Caller comparisons of the key with an item pointer, with an item pointer and a context, or
  // with a text.
  int32_t FindSortedItemFn(const void* key, int32_t start, int32_t end, int32_t flags,
                           TextListItemKeyCompare compare) const;
  int32_t FindSortedFn(void* context, const void* key, int32_t start, int32_t end, int32_t flags,
                       TextListContextKeyCompare compare) const;
  int32_t FindSortedTextFn(const void* key, int32_t start, int32_t end, int32_t flags,
                           TextListTextKeyCompare compare) const;
  // The caller compares the first min(length, item length) bytes; on equal bytes a text sorts
  // after the longer texts that begin with it. -1 for a negative length.
  int32_t FindSortedTextNFn(int32_t length, const void* key, int32_t start, int32_t end,
                            int32_t flags, TextListTextNKeyCompare compare) const;
  // Inserts the text where FindSorted over the whole list puts it under the flags (without flag
  // 8 an absent text goes to the end); returns its index.
  int32_t InsertSorted(const char* text, int32_t flags, const void* header = nullptr);
  // In-place quicksort of the range (not stable); descending nonzero reverses the order.
  void Sort(int32_t start, int32_t end, TextListCompare compare, int32_t descending = 0);
  // The same comparing item pointers plus a byte offset (header size: texts, 0: headers).
  void SortItemsFn(TextListItemsCompare compare, void* context, int32_t offset, int32_t start,
                   int32_t end, int32_t descending = 0);
  void SortTextFn(TextListTextsCompare compare, int32_t start, int32_t end, int32_t descending = 0);

  // Makes the list an MRU list of at most limit items (negative: 16) under the compare mode:
  // later duplicates among the first limit items and all items from limit on are removed.
  // Returns the count.
  int32_t SetMruLimit(int32_t limit, int32_t mode);
  // Moves an equal text among the first limit items to index 0 and returns 0; 1 when absent.
  int32_t MruPromote(const char* text);

  // With keep set, inserts and removals leave the array's free slots where they edited, so that a
  // walk that inserts or removes items as it goes moves each item about once instead of moving
  // the whole tail every time (the engine's line list). While such a gap is open m_pItems is not
  // in index order: a list that a control binds must not keep one. Clearing keep closes the gap.
  void KeepEditGap(bool keep);
  // With pool set, the list cuts the blocks of its items from large chunks of its own and keeps
  // freed blocks for the next items of their size, instead of taking every item from the heap
  // (the engine's lists, whose items are replaced pass after pass). Items behave as before: they
  // may be detached, attached to other lists and freed by FreeItem; a pool's chunks go back when
  // the list is emptied (all but a small one kept for reuse) or gone and no item of it is left.
  // A pooled list and its items belong to one thread at a time. Blocks are cut in multiples of
  // granule bytes: 8 (and any other value) keeps every item 8-byte aligned as a heap block is;
  // 4, for a list whose header holds fields of at most 4 bytes, leaves items 4-byte aligned only
  // and saves some 2 bytes an item. A pooled list given another granule than its pool has lets
  // that pool go (its items stay valid) and cuts the next items from a new one.
  void PoolItems(bool pool, int32_t granule = 8);
  // With a limit above 0, RemoveAll leaves the list its item array and its pool its chunks, each
  // up to limit bytes, for the next items: a list that is filled again and again with about as
  // many items (the engine's lines, run after run) then writes into memory it already has
  // instead of fresh pages. 0 (the default) gives everything back but one small chunk.
  void KeepMemory(int64_t limit);

  // Plain fields with stable addresses: list controls bind to the count and the item array.
  int32_t m_nCount;
  int32_t m_nCapacity;
  int32_t m_nHeaderSize;
  int32_t m_nMruLimit;
  int32_t m_nMruMode;
  int32_t m_nSpare;  // the owner's; copied by assignment, used by nothing in the list
  char** m_pItems;

 private:
  // Items are in slots [0, gap) and, behind the free slots, [gap + free, capacity); without a gap
  // (m_nGap kNoGap, above every index) the free slots follow the last item.
  static constexpr int32_t kNoGap = INT32_MAX;
  // m_nGapShift is the number of free slots (capacity - count) whenever a gap is open.
  int32_t Slot(int32_t i) const { return i < m_nGap ? i : i + m_nGapShift; }
  void SetGapShift() { m_nGapShift = m_nCapacity - m_nCount; }
  char*& At(int32_t i) const { return m_pItems[Slot(i)]; }
  void MoveGap(int32_t index);
  void CloseGap();
  int32_t m_nGap = kNoGap;
  int32_t m_nGapShift = 0;
  bool m_bKeepGap = false;
  textlist_detail::ItemPool* m_pPool = nullptr;
  int64_t m_nKeepBytes = 0;
  // A block for an item of length text bytes with this list's header size and its length word
  // set (pooled when the list pools); the header, text and zero are the caller's.
  char* NewItem(int32_t length) const;

  bool InRange(int32_t i) const {
    return static_cast<uint32_t>(i) < static_cast<uint32_t>(m_nCount);
  }
  bool ClampRange(int32_t& start, int32_t& end) const;
  bool ClampJoinRange(int32_t& start, int32_t& end) const;
  char* HeaderField(int32_t i, int64_t offset, int32_t width) const;
  void GrowForOne();
  void GrowFor(int32_t n);
  void Reallocate(int32_t capacity);
  int32_t InsertItems(char* const* items, int32_t n, int32_t index);
  int32_t ReplaceItem(int32_t i, char* item);
  int32_t Pop(int32_t i, int32_t size, char* buffer, char** out, void* header);
  template <class Compare>
  void SortBy(int32_t start, int32_t end, int32_t descending, Compare compare);
  bool TextMatches(int32_t i, int32_t length, const void* bytes, int32_t mode) const;
};
