// CSV field reading and writing in 8 and 16 bits, one template each.
#include "textlib/csv.h"

#include "charunit.h"
#include "textlib/charclass.h"

using textlib_detail::SpanClass;
using textlib_detail::UnitValue;

namespace {

// Returns how many elements of src were used, including the separator, so the next field starts at
// src + result. A line end is left unread for the caller to see. For "a""b",c with its quotes the
// field is a"b, the length 3 and the result 7.
template <class Ch>
int ReadFieldT(const Ch* src, int* fieldLength, Ch* dest, int size, int n, Ch separator) {
  int copied = 0;
  const int room = dest != nullptr && size > 0 ? size - 1 : 0;
  // Characters that do not fit are dropped while reading goes on, so the return value does not
  // depend on size. fieldLength reports what was stored, which is 0 when dest is null.
  auto put = [&](Ch c) {
    if (copied < room) dest[copied++] = c;
  };
  int i = 0;
  if (n > 0 && src[0] == '"') {
    i = 1;
    // Separators and line ends inside the quotes are content; the loop does not test for them.
    while (i < n && src[i] != 0) {
      if (src[i] == '"') {
        // A doubled quote stands for one quote character and does not close the field.
        if (i + 1 < n && src[i + 1] == '"') {
          put('"');
          i += 2;
          continue;
        }
        ++i;  // the closing quote
        break;
      }
      put(src[i++]);
    }
    // Whatever stands between the closing quote and the separator is not part of the field.
    while (i < n && src[i] != 0 && src[i] != '\r' && src[i] != '\n') {
      if (src[i++] == separator) break;
    }
  } else {
    while (i < n && src[i] != 0 && src[i] != '\r' && src[i] != '\n' && src[i] != separator) {
      put(src[i++]);
    }
    // With a separator of 0 the loop stops at the terminator, which must not be stepped over.
    if (i < n && src[i] == separator && separator != 0) ++i;
  }
  if (dest != nullptr && size > 0) dest[copied] = 0;
  if (fieldLength) *fieldLength = copied;
  return i;
}

template <class Ch>
bool NeedsQuotes(const Ch* src, int length, Ch separator) {
  // Needed before the last line, which reads src[length - 1].
  if (length == 0) return false;
  for (int i = 0; i < length; ++i) {
    const unsigned u = UnitValue(src[i]);
    if (src[i] == separator || u == '"' || u == '\t' || u == '\r' || u == '\n' || u > 255) {
      return true;
    }
  }
  // White space at either end also calls for quotes.
  return (SpanClass(src[0]) & CC_WHITE) || (SpanClass(src[length - 1]) & CC_WHITE);
}

template <class Ch>
int WriteFieldT(const Ch* src, Ch* dest, int size, int length, Ch separator) {
  if (size <= 1) {
    if (size == 1) dest[0] = 0;
    return 0;
  }
  int n = 0;
  while (n < length && src[n] != 0) ++n;
  if (!NeedsQuotes(src, n, separator)) {
    int w = n < size - 1 ? n : size - 1;
    for (int i = 0; i < w; ++i) dest[i] = src[i];
    if (w < size - 1) {
      dest[w++] = separator;
    } else {
      // The field fills the buffer, so the separator takes the place of the last character copied:
      // "abcd" with size 4 and a comma gives "ab,".
      dest[w - 1] = separator;
    }
    dest[w] = 0;
    return w;
  }
  // Two quotes, the separator and the terminator need 4 elements; with less, the field is written
  // as empty.
  if (size <= 3) {
    dest[0] = separator;
    dest[1] = 0;
    return 1;
  }
  // Room for the opening quote, the content, the closing quote, the separator and the terminator.
  const int contentEnd = size - 3;
  int w = 0;
  dest[w++] = '"';
  for (int i = 0; i < n; ++i) {
    const int need = src[i] == '"' ? 2 : 1;
    // A quote needs two places and is written whole or not at all, so a cut never leaves half a
    // pair. With size 8, a"bcd is stored as "a""b", with its outer quotes and the comma.
    if (w + need > contentEnd) break;
    if (need == 2) dest[w++] = '"';
    dest[w++] = src[i];
  }
  dest[w++] = '"';
  dest[w++] = separator;
  dest[w] = 0;
  return w;
}

}  // namespace

int CsvReadFieldA(const char* src, int* fieldLength, char* dest, int size, int n, char separator) {
  return ReadFieldT(src, fieldLength, dest, size, n, separator);
}
int CsvReadFieldW(const WCHAR* src, int* fieldLength, WCHAR* dest, int size, int n,
                  WCHAR separator) {
  return ReadFieldT(src, fieldLength, dest, size, n, separator);
}
int CsvWriteFieldA(const char* src, char* dest, int size, int length, char separator) {
  return WriteFieldT(src, dest, size, length, separator);
}
int CsvWriteFieldW(const WCHAR* src, WCHAR* dest, int size, int length, WCHAR separator) {
  return WriteFieldT(src, dest, size, length, separator);
}
