// Word lists (one text whose items are separated by a character of the caller's choice, such as
// "Mo;Di;Mi") and string arrays (a caller's array of string pointers with a count, also ended by a
// null pointer): finding, fetching, extracting and measuring items. Beside them the path
// comparisons over n characters, where '\' and '/' are equal and sort first and '.' right after
// them (the folder picker matches paths with PathCmpNoCaseNA), and the comparison of a 16-bit text
// with an 8-bit one.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Items: the runs between separators; two adjacent separators enclose an empty item and a
// separator at the end leaves an empty last item. A separator of 0 makes the whole text one item.
//
// Finds: the index of the first item equal to the word, -1 when there is none; an empty word
// matches the first empty item. The NoCase forms fold 'A'-'Z' to 'a'-'z' only (in 16-bit text as
// well). The N forms take the word's length and never read the word at or beyond it.
int WordListFindA(const char* word, const char* list, char separator);
int WordListFindW(const WCHAR* word, const WCHAR* list, WCHAR separator);
int WordListFindNoCaseA(const char* word, const char* list, char separator);
int WordListFindNoCaseW(const WCHAR* word, const WCHAR* list, WCHAR separator);
int WordListFindNA(const char* word, const char* list, int length, char separator);
int WordListFindNW(const WCHAR* word, const WCHAR* list, int length, WCHAR separator);
int WordListFindNoCaseNA(const char* word, const char* list, int length, char separator);
int WordListFindNoCaseNW(const WCHAR* word, const WCHAR* list, int length, WCHAR separator);

// String array finds over the first count strings or up to a null pointer: the index of the first
// string equal to the word, else -1. NoCase: 'A'-'Z' folded in the 8-bit forms, the case-blind
// 16-bit compare of the case tables in the 16-bit forms. The N forms match a string whose first
// length characters equal the word's and whose character there is its terminator.
int StrArrayFindA(const char* word, const char* const* array, int count);
int StrArrayFindW(const WCHAR* word, const WCHAR* const* array, int count);
int StrArrayFindNoCaseA(const char* word, const char* const* array, int count);
int StrArrayFindNoCaseW(const WCHAR* word, const WCHAR* const* array, int count);
int StrArrayFindNA(const char* word, const char* const* array, int length, int count);
int StrArrayFindNW(const WCHAR* word, const WCHAR* const* array, int length, int count);
int StrArrayFindNoCaseNA(const char* word, const char* const* array, int length, int count);
int StrArrayFindNoCaseNW(const WCHAR* word, const WCHAR* const* array, int length, int count);

// The item with the index: a pointer to its first character, its length (without the separator)
// in length (may be null). When the list has no such item (or the index is negative) the result
// is defaultText and length its length (0 for null). Index 0 with a null length gives the list.
const char* WordListItemA(const char* list, int index, char separator, int* length,
                          const char* defaultText);
const WCHAR* WordListItemW(const WCHAR* list, int index, WCHAR separator, int* length,
                           const WCHAR* defaultText);

// Selectors of the extract and measure functions: 0 or more selects the item with that index; a
// negative value selects by the bit mask in its low 31 bits, bit k selecting item k.
constexpr int32_t WordListMask(uint32_t bits) {
  return static_cast<int32_t>((bits & 0x7FFFFFFF) | 0x80000000);
}

// Copies the selected items one after the other, without separators, into dst of size characters;
// an item that does not fit is cut and dst ends at size - 1. The text is terminated unless size is
// 0 or less, when nothing is written. Result: the length written.
int WordListExtractA(char* dst, const char* list, int size, int32_t selector, char separator);
int WordListExtractW(WCHAR* dst, const WCHAR* list, int size, int32_t selector, WCHAR separator);
int StrArrayExtractA(char* dst, const char* const* array, int size, int32_t selector, int count);
int StrArrayExtractW(WCHAR* dst, const WCHAR* const* array, int size, int32_t selector,
                     int count);

// The total length of the selected items. offset (may be null) receives the character offset of
// the first selected item in the list, or the list's length when none is selected; index (may be
// null) the index of the first selected string, or where the walk stopped.
int WordListMeasureA(const char* list, int32_t selector, char separator, int* offset);
int WordListMeasureW(const WCHAR* list, int32_t selector, WCHAR separator, int* offset);
int StrArrayMeasureA(const char* const* array, int32_t selector, int count, int* index);
int StrArrayMeasureW(const WCHAR* const* array, int32_t selector, int count, int* index);

// Paths compared over at most n characters: negative, 0 or positive. '\' and '/' count as 0 and
// '.' as 1 where characters differ, and a path that ends first sorts first. The NoCase forms fold
// 'A'-'Z'. Unlike the natural order, digits are plain characters.
int PathCmpNA(const char* a, const char* b, int n);
int PathCmpNW(const WCHAR* a, const WCHAR* b, int n);
int PathCmpNoCaseNA(const char* a, const char* b, int n);
int PathCmpNoCaseNW(const WCHAR* a, const WCHAR* b, int n);

// A 16-bit text against an 8-bit one over at most n positions, each byte taken as the unit of the
// same value: the unit minus the byte at the first difference, 0 when equal up to both
// terminators or over n positions. The NoCase form folds 'A'-'Z' on both sides first.
int StrCmpWithNarrowNW(const WCHAR* a, const char* b, int n);
int StrCmpWithNarrowNoCaseNW(const WCHAR* a, const char* b, int n);
