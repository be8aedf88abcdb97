// Columns under TAB expansion, trimmed copies, prepending and splicing, on 8-bit, 16-bit,
// UTF-8 and UTF-16 text.
#include "textlib/columns.h"

#include <climits>
#include <cstring>

#include "numchar.h"
#include "textlib/utf.h"

using namespace textlib_detail;

namespace {

inline int NextColumn(int c, unsigned ch, int w) {
  // A tab leads to the next multiple of w, so with w = 8 column 5 goes to 13 - 5 = 8 and column 8
  // to 16. With w of 0 or less a tab counts as one column, which also keeps the modulus away from
  // zero.
  if (ch == '\t' && w > 0) return c + w - ((c + w) % w);
  return c + 1;
}

// Length of one character at p with `left` elements available (INT_MAX: terminated text).
struct UnitLen {
  template <class C>
  int operator()(const C*, int) const {
    return 1;
  }
};
struct Utf8Len {
  int operator()(const char* p, int left) const {
    return left == INT_MAX ? Utf8SeqLen(p) : Utf8SeqLenN(p, left);
  }
};
struct Utf16Len {
  int operator()(const WCHAR* p, int left) const {
    return left == INT_MAX ? Utf16SeqLen(p) : Utf16SeqLenN(p, left);
  }
};

// Walks the characters of a text (terminated when n is INT_MAX, else exactly n elements) and
// stops at the first one that takes the column beyond target (target INT_MAX: never). Returns
// the index where it stopped and leaves the column reached before it in *col.
template <class C, class Len>
int Walk(const C* s, int n, int w, int* col, int target, Len len) {
  int i = 0, c = *col;
  // With a given length a zero element is an ordinary character; it ends the walk only in
  // terminated text.
  while (n == INT_MAX ? s[i] != 0 : i < n) {
    // The first unit alone decides the width. The units after it are skipped by len, so a
    // character of several units still takes one column.
    const int next = NextColumn(c, Unit(s[i]), w);
    // Tested before c and i move on, so the overshooting character stays unread. With "ab", a tab,
    // w = 8 and target 6, the tab would reach 8, so the walk stops at index 2 in column 2.
    if (target != INT_MAX && next > target) break;
    c = next;
    i += len(s + i, n == INT_MAX ? INT_MAX : n - i);
  }
  *col = c;
  return i;
}

template <class C, class Len>
int ColumnAfter(const C* s, int n, int w, int col, Len len) {
  // INT_MAX passes this test and selects terminated text in Walk.
  if (n <= 0) return col;
  Walk(s, n, w, &col, INT_MAX, len);
  return col;
}

template <class C, class Len>
int IndexOfColumn(int target, const C* s, int n, int w, int col, Len len) {
  // The result counts elements, not characters. A text that ends before the target column gives
  // its full length.
  if (n <= 0) return 0;
  if (target == INT_MAX) --target;  // INT_MAX marks "no target" inside Walk
  return Walk(s, n, w, &col, target, len);
}

// Writes the tabs and blanks that lead from col to target, then the terminator, and returns their
// number; buf must have room for both. A target at or before col gives an empty text.
template <class C>
int PadToColumn(C* buf, int col, int target, int w) {
  int n = 0;
  if (target > col) {
    // Within one tab cell a tab would overshoot the target, so blanks are used.
    if (w <= 0 || col / w == target / w) {
      while (n < target - col) buf[n++] = ' ';
    } else {
      // This step reaches the next tab stop; if that is one column away, a blank does the same as
      // a tab. From column 5 to 18 with w = 8 the output is a tab to 8, a tab to 16 and two
      // blanks.
      buf[n++] = (col + 1) % w == 0 ? ' ' : '\t';
      for (int k = target / w - col / w - 1; k > 0; --k) buf[n++] = '\t';
      for (int k = target % w; k > 0; --k) buf[n++] = ' ';
    }
  }
  buf[n] = 0;
  return n;
}

// Length of a terminated text, looking at no more than max elements.
template <class C>
int BoundedLen(const C* s, int max) {
  // The limit is tested before the element is read, so s[max] is not touched and a max of 0 or
  // less gives 0.
  int n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

template <class C>
int CopyTrim(C* dest, const C* src, int size) {
  if (size <= 0) return 0;
  while (IsWhite(Unit(*src))) ++src;
  // Leading white space is skipped before measuring, so it uses up no capacity. Trailing white
  // space is trimmed after the cut: "ab cd" with size 4 is cut to "ab " and ends as "ab".
  int n = BoundedLen(src, size == INT_MAX ? INT_MAX : size - 1);
  while (n > 0 && IsWhite(Unit(src[n - 1]))) --n;
  // The ranges may overlap, so a text can be trimmed in place.
  std::memmove(dest, src, n * sizeof(C));
  dest[n] = 0;
  return n;
}

template <class C>
int Prepend(C* buf, const C* text) {
  const int l = BoundedLen(buf, INT_MAX);
  const int t = BoundedLen(text, INT_MAX);
  // The old text moves up together with its terminator, and must do so before the new text is
  // written over its start.
  std::memmove(buf + t, buf, (l + 1) * sizeof(C));
  std::memmove(buf, text, t * sizeof(C));
  // The terminator is counted here: "ab" put before "cd" returns 5. PrependSize returns the length
  // without it.
  return l + t + 1;
}

template <class C>
int PrependSize(C* buf, const C* text, int size) {
  if (size < 1) return 0;
  const int t = BoundedLen(text, size);
  // The new text has priority. When it fills the buffer by itself, nothing of the old content
  // remains.
  if (t >= size) {
    std::memmove(buf, text, (size - 1) * sizeof(C));
    buf[size - 1] = 0;
    return size - 1;
  }
  int l = BoundedLen(buf, size - 1);
  // The old text loses its end. With size 6, "abc" before "wxyz" leaves room for 6 - 3 - 1 = 2
  // elements, giving "abcwx".
  if (t + l >= size) l = size - t - 1;
  std::memmove(buf + t, buf, l * sizeof(C));
  std::memmove(buf, text, t * sizeof(C));
  buf[t + l] = 0;
  return t + l;
}

// Replaces count elements at start by the inserted text and returns the new length, cutting the
// result to size - 1. The tail is moved before insert is read, so insert must not lie in the part
// of buf that the move overwrites.
template <class C>
int Splice(C* buf, int start, int count, int limit, const C* insert, int size, int insertLen) {
  if (size <= 0) return 0;
  if (size == 1) {
    buf[0] = 0;
    return 0;
  }
  // Text beyond limit or size - 1 is treated as absent, and a negative limit counts as 0.
  int l = BoundedLen(buf, limit < size - 1 ? (limit > 0 ? limit : 0) : size - 1);
  // A null insert or a length of 0 or less makes this a plain removal. insertLen is an upper
  // bound, as a terminator ends the text earlier.
  const int ins = insert && insertLen > 0 ? BoundedLen(insert, insertLen) : 0;
  // A start beyond the end appends and removes nothing.
  if (start > l) {
    start = l;
    count = 0;
  }
  if (start < 0) {
    // For example, start -2 with count 5 removes the first 3 elements.
    count = count + start < 0 ? 0 : count + start;  // the part before the text is not removed
    start = 0;
  }
  if (count < 0) count = 0;
  if (count > l - start) count = l - start;
  const int room = size - 1;
  const long whole = static_cast<long>(l) - count + ins;
  const int newLen = whole > room ? room : static_cast<int>(whole);
  // The tail after the removed range moves to start + ins, as much of it as fits.
  const int tailFrom = start + count;
  const int tailTo = start + ins;
  // In "abcdef" with start 1, count 2, insert "XYZ" and size 8, the tail "def" moves from 3 to 4
  // and the result is "aXYZdef". A tail that would begin at or past room is dropped whole.
  if (tailTo < room) {
    int tail = l - tailFrom;
    if (tail > room - tailTo) tail = room - tailTo;
    std::memmove(buf + tailTo, buf + tailFrom, tail * sizeof(C));
  }
  // start is at most l, and l at most room, so this cannot become negative.
  const int insFit = ins < room - start ? ins : room - start;
  if (insFit > 0) std::memmove(buf + start, insert, insFit * sizeof(C));
  buf[newLen] = 0;
  return newLen;
}

}  // namespace

int StrPadToColumnA(char* buf, int col, int target, int w) {
  return PadToColumn(buf, col, target, w);
}
int StrPadToColumnW(WCHAR* buf, int col, int target, int w) {
  return PadToColumn(buf, col, target, w);
}

// INT_MAX tells Walk to stop at the terminator, as in the other forms without a length.
int StrColumnAfterA(const char* text, int w, int col) {
  return ColumnAfter(text, INT_MAX, w, col, UnitLen{});
}
int StrColumnAfterW(const WCHAR* text, int w, int col) {
  return ColumnAfter(text, INT_MAX, w, col, UnitLen{});
}
int Utf8ColumnAfter(const char* text, int w, int col) {
  return ColumnAfter(text, INT_MAX, w, col, Utf8Len{});
}
int Utf16ColumnAfter(const WCHAR* text, int w, int col) {
  return ColumnAfter(text, INT_MAX, w, col, Utf16Len{});
}
// A real count of INT_MAX would be mistaken for the mark of terminated text, so it is lowered by
// one, here and in the other counted forms.
int StrColumnAfterNA(int n, const char* text, int w, int col) {
  return ColumnAfter(text, n == INT_MAX ? n - 1 : n, w, col, UnitLen{});
}
int StrColumnAfterNW(int n, const WCHAR* text, int w, int col) {
  return ColumnAfter(text, n == INT_MAX ? n - 1 : n, w, col, UnitLen{});
}
int Utf8ColumnAfterN(int n, const char* text, int w, int col) {
  return ColumnAfter(text, n == INT_MAX ? n - 1 : n, w, col, Utf8Len{});
}
int Utf16ColumnAfterN(int n, const WCHAR* text, int w, int col) {
  return ColumnAfter(text, n == INT_MAX ? n - 1 : n, w, col, Utf16Len{});
}

int StrIndexOfColumnA(int target, const char* text, int w, int col) {
  return IndexOfColumn(target, text, INT_MAX, w, col, UnitLen{});
}
int StrIndexOfColumnW(int target, const WCHAR* text, int w, int col) {
  return IndexOfColumn(target, text, INT_MAX, w, col, UnitLen{});
}
int Utf8IndexOfColumn(int target, const char* text, int w, int col) {
  return IndexOfColumn(target, text, INT_MAX, w, col, Utf8Len{});
}
int Utf16IndexOfColumn(int target, const WCHAR* text, int w, int col) {
  return IndexOfColumn(target, text, INT_MAX, w, col, Utf16Len{});
}
int StrIndexOfColumnNA(int target, int n, const char* text, int w, int col) {
  return IndexOfColumn(target, text, n == INT_MAX ? n - 1 : n, w, col, UnitLen{});
}
int StrIndexOfColumnNW(int target, int n, const WCHAR* text, int w, int col) {
  return IndexOfColumn(target, text, n == INT_MAX ? n - 1 : n, w, col, UnitLen{});
}
int Utf8IndexOfColumnN(int target, int n, const char* text, int w, int col) {
  return IndexOfColumn(target, text, n == INT_MAX ? n - 1 : n, w, col, Utf8Len{});
}
int Utf16IndexOfColumnN(int target, int n, const WCHAR* text, int w, int col) {
  return IndexOfColumn(target, text, n == INT_MAX ? n - 1 : n, w, col, Utf16Len{});
}

// No size is known here, so dest must have room for the trimmed text and its terminator.
int StrCopyTrimW(WCHAR* dest, const WCHAR* src) {
  return CopyTrim(dest, src, INT_MAX);
}
int StrCopyTrimSizeA(char* dest, const char* src, int size) {
  return CopyTrim(dest, src, size);
}
int StrCopyTrimSizeW(WCHAR* dest, const WCHAR* src, int size) {
  return CopyTrim(dest, src, size);
}

int StrPrependA(char* buf, const char* text) {
  return Prepend(buf, text);
}
int StrPrependW(WCHAR* buf, const WCHAR* text) {
  return Prepend(buf, text);
}
int StrPrependSizeA(char* buf, const char* text, int size) {
  return PrependSize(buf, text, size);
}
int StrPrependSizeW(WCHAR* buf, const WCHAR* text, int size) {
  return PrependSize(buf, text, size);
}

int StrSpliceA(char* buf, int start, int count, const char* insert, int size, int insertLen) {
  return Splice(buf, start, count, INT_MAX, insert, size, insertLen);
}
int StrSpliceW(WCHAR* buf, int start, int count, const WCHAR* insert, int size, int insertLen) {
  return Splice(buf, start, count, INT_MAX, insert, size, insertLen);
}
// The limit lets the text end before its terminator: elements from limit on are neither kept nor
// moved.
int StrSpliceNA(char* buf, int start, int count, int limit, const char* insert, int size,
                int insertLen) {
  return Splice(buf, start, count, limit, insert, size, insertLen);
}
int StrSpliceNW(WCHAR* buf, int start, int count, int limit, const WCHAR* insert, int size,
                int insertLen) {
  return Splice(buf, start, count, limit, insert, size, insertLen);
}
