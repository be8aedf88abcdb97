// UTF-8 and UTF-16 coding of single code points and the bounded conversions between Latin-1,
// UTF-8 and UTF-16 texts. Every function is free of state.
#include "textlib/utf.h"

#include <climits>

namespace {

inline bool IsCont(unsigned char b) {
  return (b & 0xC0) == 0x80;
}
inline bool IsHigh(uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
inline bool IsLow(uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
inline bool IsSurrogate(uint32_t u) {
  return u >= 0xD800 && u <= 0xDFFF;
}

// Forward UTF-8 decoding looking at no more than avail bytes: bytes at or beyond avail count as
// non-continuation bytes, so a sequence cut by the length yields its lead byte alone.
int DecodeUtf8(const unsigned char* p, int avail, uint32_t* cp) {
  const unsigned lead = p[0];
  const int more = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : 0;
  uint32_t v = lead & (0x3Fu >> more);
  for (int k = 1; k <= more; ++k) {
    if (k >= avail || !IsCont(p[k])) {
      *cp = lead;
      return 1;
    }
    v = (v << 6) | (p[k] & 0x3Fu);
  }
  *cp = more ? v : lead;
  return more + 1;
}

int SeqLenUtf8(const unsigned char* p, int avail) {
  uint32_t cp;
  return DecodeUtf8(p, avail, &cp);
}

uint32_t CombinePair(uint32_t hi, uint32_t lo) {
  return 0x10000 + ((hi & 0x3FF) << 10) + (lo & 0x3FF);
}

// Source readers: Next() yields the next code point and advances; false when the length is used.
struct Latin1Reader {
  const unsigned char* p;
  int rem;
  bool Next(uint32_t* cp) {
    if (rem <= 0) return false;
    *cp = *p++;
    --rem;
    return true;
  }
};

// Units one at a time; with pairs set, a high surrogate followed by a low one within the length
// is one code point (the conversions to UTF-8 write such a pair as one four-byte sequence).
struct Utf16Reader {
  const WCHAR* p;
  int rem;
  bool pairs;
  bool Next(uint32_t* cp) {
    if (rem <= 0) return false;
    const uint32_t u = *p;
    if (pairs && IsHigh(u) && rem >= 2 && IsLow(p[1])) {
      *cp = CombinePair(u, p[1]);
      p += 2;
      rem -= 2;
      return true;
    }
    *cp = u;
    ++p;
    --rem;
    return true;
  }
};

struct Utf8Reader {
  const unsigned char* p;
  int rem;
  bool Next(uint32_t* cp) {
    if (rem <= 0) return false;
    const int used = DecodeUtf8(p, rem, cp);
    p += used;
    rem -= used;
    return true;
  }
};

// Writers: Room() tells whether the next step may be taken; Put() writes one code point.
struct Utf8Writer {
  char* d;
  int size;
  int n = 0;
  bool Room() const { return n < size - 4; }
  void Put(uint32_t cp) { n += Utf8Encode(d + n, cp); }
  void Close() { d[n] = 0; }
};

struct Latin1Writer {
  char* d;
  int size;
  int n = 0;
  bool Room() const { return n < size - 1; }
  void Put(uint32_t cp) { d[n++] = static_cast<char>(cp > 0xFF ? 0xFF : cp); }
  void Close() { d[n] = 0; }
};

// From UTF-8 the room rule keeps two units free, as a pair may need them.
struct Utf16Writer {
  WCHAR* d;
  int size;
  int reserve;
  int n = 0;
  bool Room() const { return n < size - reserve; }
  void Put(uint32_t cp) { n += Utf16Encode(d + n, cp); }
  void Close() { d[n] = 0; }
};

template <class Reader, class Writer>
int Convert(Reader r, Writer w, int* count) {
  int chars = 0;
  if (w.size <= 0) {
    if (count) *count = 0;
    return 0;
  }
  uint32_t cp;
  while (w.Room() && r.Next(&cp) && cp != 0) {
    w.Put(cp);
    ++chars;
  }
  w.Close();
  if (count) *count = chars;
  return w.n;
}

const unsigned char* U8(const char* p) {
  return reinterpret_cast<const unsigned char*>(p);
}

}  // namespace

int Utf8Decode(const char* p, uint32_t* cp) {
  uint32_t v;
  const int used = DecodeUtf8(U8(p), INT_MAX, &v);
  if (cp) *cp = v;
  return used;
}

int Utf8DecodeBack(const char* p, uint32_t* cp, const char* start) {
  uint32_t v = 0;
  int used = 0;
  const long avail = p - start;
  if (avail > 0) {
    const unsigned char* e = U8(p);
    v = e[-1];
    used = 1;
    // Continuation bytes before the pointer, then a lead of the matching length.
    if (IsCont(e[-1])) {
      for (int len = 2; len <= 4 && len <= avail; ++len) {
        const unsigned b = e[-len];
        const bool lead = (len == 2 && b >= 0xC0 && b <= 0xDF) ||
                          (len == 3 && b >= 0xE0 && b <= 0xEF) ||
                          (len == 4 && b >= 0xF0 && b <= 0xF7);
        if (lead) {
          DecodeUtf8(e - len, len, &v);
          used = len;
          break;
        }
        if (!IsCont(static_cast<unsigned char>(b))) break;
      }
    }
  }
  if (cp) *cp = v;
  return used;
}

int Utf8SeqLen(const char* p) {
  return SeqLenUtf8(U8(p), INT_MAX);
}

int Utf8SeqLenN(const char* p, int n) {
  return n <= 0 ? 0 : SeqLenUtf8(U8(p), n);
}

int Utf8EncodedLen(uint32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

int Utf8Encode(char* dst, uint32_t cp) {
  unsigned char* d = reinterpret_cast<unsigned char*>(dst);
  if (cp < 0x80) {
    d[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    d[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    d[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    d[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    d[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    d[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  cp &= 0x1FFFFF;  // four bytes hold 21 bits
  d[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
  d[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  d[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  d[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

int Utf16Decode(const WCHAR* p, uint32_t* cp) {
  const uint32_t u = p[0];
  uint32_t v = u;
  int used = 1;
  if (IsSurrogate(u)) {
    if (IsHigh(u) && IsLow(p[1])) {
      v = CombinePair(u, p[1]);
      used = 2;
    } else {
      v = 0x10000 + ((u & 0x3FF) << 10);
    }
  }
  if (cp) *cp = v;
  return used;
}

int Utf16DecodeBack(const WCHAR* p, uint32_t* cp, const WCHAR* start) {
  uint32_t v = 0;
  int used = 0;
  if (p > start) {
    const uint32_t u = p[-1];
    v = u;
    used = 1;
    if (IsSurrogate(u)) {
      if (IsLow(u) && p - start >= 2 && IsHigh(p[-2])) {
        v = CombinePair(p[-2], u);
        used = 2;
      } else {
        v = 0x10000 + ((u & 0x3FF) << 10);
      }
    }
  }
  if (cp) *cp = v;
  return used;
}

int Utf16SeqLen(const WCHAR* p) {
  return IsHigh(p[0]) && IsLow(p[1]) ? 2 : 1;
}

int Utf16SeqLenN(const WCHAR* p, int n) {
  if (n <= 0) return 0;
  return n >= 2 && IsHigh(p[0]) && IsLow(p[1]) ? 2 : 1;
}

int Utf16EncodedLen(uint32_t cp) {
  return cp < 0x10000 ? 1 : 2;
}

int Utf16Encode(WCHAR* dst, uint32_t cp) {
  if (cp < 0x10000) {
    dst[0] = static_cast<WCHAR>(cp);
    return 1;
  }
  const uint32_t x = cp - 0x10000;
  dst[0] = static_cast<WCHAR>((0xD800 | (x >> 10)) & 0xFFFF);
  dst[1] = static_cast<WCHAR>((0xDC00 | (x & 0x3FF)) & 0xFFFF);
  return 2;
}

int Latin1ToUtf8(char* dst, const char* src, int size, int srcLen) {
  return Convert(Latin1Reader{U8(src), srcLen}, Utf8Writer{dst, size}, nullptr);
}

int Utf16ToUtf8(char* dst, const WCHAR* src, int size, int srcLen) {
  return Convert(Utf16Reader{src, srcLen, true}, Utf8Writer{dst, size}, nullptr);
}

int Latin1ToUtf8Count(char* dst, const char* src, int size, int* count, int srcLen) {
  return Convert(Latin1Reader{U8(src), srcLen}, Utf8Writer{dst, size}, count);
}

int Utf16ToUtf8Count(char* dst, const WCHAR* src, int size, int* count, int srcLen) {
  return Convert(Utf16Reader{src, srcLen, true}, Utf8Writer{dst, size}, count);
}

// The terminated forms read until the code point 0 ends the conversion.
int Latin1ToUtf8Sz(char* dst, const char* src, int size) {
  return Convert(Latin1Reader{U8(src), INT_MAX}, Utf8Writer{dst, size}, nullptr);
}

int Utf16ToUtf8Sz(char* dst, const WCHAR* src, int size) {
  return Convert(Utf16Reader{src, INT_MAX, true}, Utf8Writer{dst, size}, nullptr);
}

int Latin1ToUtf8SzCount(char* dst, const char* src, int size, int* count) {
  return Convert(Latin1Reader{U8(src), INT_MAX}, Utf8Writer{dst, size}, count);
}

int Utf16ToUtf8SzCount(char* dst, const WCHAR* src, int size, int* count) {
  return Convert(Utf16Reader{src, INT_MAX, true}, Utf8Writer{dst, size}, count);
}

int Utf8ToLatin1(char* dst, const char* src, int size, int srcLen) {
  return Convert(Utf8Reader{U8(src), srcLen}, Latin1Writer{dst, size}, nullptr);
}

int Utf8ToUtf16(WCHAR* dst, const char* src, int size, int srcLen) {
  return Convert(Utf8Reader{U8(src), srcLen}, Utf16Writer{dst, size, 2}, nullptr);
}

int Utf8ToLatin1Sz(char* dst, const char* src, int size) {
  return Convert(Utf8Reader{U8(src), INT_MAX}, Latin1Writer{dst, size}, nullptr);
}

int Utf8ToUtf16Sz(WCHAR* dst, const char* src, int size) {
  return Convert(Utf8Reader{U8(src), INT_MAX}, Utf16Writer{dst, size, 2}, nullptr);
}

// Unit by unit: a surrogate pair gives two 0xFF bytes.
int Utf16ToLatin1(char* dst, const WCHAR* src, int size, int srcLen) {
  return Convert(Utf16Reader{src, srcLen, false}, Latin1Writer{dst, size}, nullptr);
}

int Latin1ToUtf16(WCHAR* dst, const char* src, int size, int srcLen) {
  return Convert(Latin1Reader{U8(src), srcLen}, Utf16Writer{dst, size, 1}, nullptr);
}
