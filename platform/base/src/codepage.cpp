// Code page 1252 and UTF-8 to and from 16-bit text. Both directions first check the arguments,
// then convert once through a sink that counts every unit and writes while there is room.
#include "platform/base/codepage.h"

#include <climits>
#include <cstdint>

#include "platform/base/error.h"

namespace {

// The 16-bit forms of the bytes 0x80-0x9F. The five bytes that 1252 leaves undefined map to the
// units of the same value, so that every byte (and every file name made of them) round-trips.
constexpr WCHAR kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr WCHAR kReplacement = 0xFFFD;

inline WCHAR Decode1252(unsigned char b) {
  return (b >= 0x80 && b < 0xA0) ? kHigh1252[b - 0x80] : static_cast<WCHAR>(b);
}

// The 1252 byte of a unit, or -1 when it has none.
inline int Encode1252(WCHAR u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i) {
    if (kHigh1252[i] == u) return 0x80 + i;
  }
  return -1;
}

// Collects output units: counts all of them and writes them while they fit. After the first
// piece that does not fit nothing more is written, so the buffer never holds a torn character.
template <typename T>
class Sink {
 public:
  Sink(T* dest, int size) : dest_(size > 0 ? dest : nullptr), size_(size) {}
  void Put(const T* units, int n) {
    if (dest_ && !full_) {
      if (count_ + n <= size_) {
        for (int i = 0; i < n; ++i) dest_[count_ + i] = units[i];
      } else {
        full_ = true;
      }
    }
    count_ += n;
  }
  void Put(T unit) { Put(&unit, 1); }
  int64_t count() const { return count_; }

 private:
  T* dest_;
  int64_t size_;
  int64_t count_ = 0;
  bool full_ = false;
};

template <typename T>
int64_t TerminatedLength(const T* s) {
  int64_t n = 0;
  while (s[n] != 0) ++n;
  return n + 1;
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// The result of a conversion: the count, or a failure when it does not fit the destination.
template <typename T>
int Finish(const Sink<T>& sink, int destSize) {
  if (sink.count() > INT_MAX) return Fail(ERROR_INVALID_PARAMETER);
  if (destSize > 0 && sink.count() > destSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(sink.count());
}

inline bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Decodes UTF-8. An invalid sequence becomes one U+FFFD per maximal part that could have begun a
// valid sequence (the Unicode recommended practice); returns false for the first one when strict.
bool DecodeUtf8(const unsigned char* s, int64_t n, Sink<WCHAR>& out, bool strict) {
  int64_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.Put(b);
      ++i;
      continue;
    }
    int need = 0;
    uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;  // no overlong forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;  // no overlong forms
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    }
    ++i;
    bool valid = need > 0;
    for (int k = 0; valid && k < need; ++k) {
      const unsigned char c = i < n ? s[i] : 0;
      const bool ok = i < n && (k == 0 ? (c >= lo && c <= hi) : IsContinuation(c));
      if (!ok) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
      ++i;
    }
    if (!valid) {
      if (strict) return false;
      out.Put(kReplacement);
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      const WCHAR pair[2] = {static_cast<WCHAR>(0xD800 + (cp >> 10)),
                             static_cast<WCHAR>(0xDC00 + (cp & 0x3FF))};
      out.Put(pair, 2);
    } else {
      out.Put(static_cast<WCHAR>(cp));
    }
  }
  return true;
}

bool EncodeUtf8(const WCHAR* s, int64_t n, Sink<char>& out, bool strict) {
  for (int64_t i = 0; i < n; ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else {
        if (strict) return false;
        cp = kReplacement;
      }
    }
    char bytes[4];
    int k;
    if (cp < 0x80) {
      bytes[0] = static_cast<char>(cp);
      k = 1;
    } else if (cp < 0x800) {
      bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      k = 2;
    } else if (cp < 0x10000) {
      bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      k = 3;
    } else {
      bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
      bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
      k = 4;
    }
    out.Put(bytes, k);
  }
  return true;
}

inline bool Is1252(UINT codePage) {
  return codePage == CP_ACP || codePage == 1252;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dest,
                        int destSize) {
  if (!Is1252(codePage) && codePage != CP_UTF8) return Fail(ERROR_INVALID_PARAMETER);
  if (!src || srcLength == 0 || srcLength < -1 || destSize < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  if (static_cast<const void*>(src) == static_cast<const void*>(dest))
    return Fail(ERROR_INVALID_PARAMETER);
  if (destSize > 0 && !dest) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (codePage == CP_UTF8) {
    if (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
  } else {
    const DWORD known = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    if ((flags & ~known) ||
        (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE))
      return Fail(ERROR_INVALID_FLAGS);
    if (flags & (MB_COMPOSITE | MB_USEGLYPHCHARS)) return Fail(ERROR_NOT_SUPPORTED);
  }

  const auto* s = reinterpret_cast<const unsigned char*>(src);
  const int64_t n = srcLength == -1 ? TerminatedLength(s) : srcLength;
  Sink<WCHAR> out(dest, destSize);
  if (codePage == CP_UTF8) {
    if (!DecodeUtf8(s, n, out, (flags & MB_ERR_INVALID_CHARS) != 0))
      return Fail(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    for (int64_t i = 0; i < n; ++i) out.Put(Decode1252(s[i]));
  }
  return Finish(out, destSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dest,
                        int destSize, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!Is1252(codePage) && codePage != CP_UTF8) return Fail(ERROR_INVALID_PARAMETER);
  if (!src || srcLength == 0 || srcLength < -1 || destSize < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  if (static_cast<const void*>(src) == static_cast<const void*>(dest))
    return Fail(ERROR_INVALID_PARAMETER);
  if (destSize > 0 && !dest) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (codePage == CP_UTF8) {
    if (defaultChar || usedDefaultChar) return Fail(ERROR_INVALID_PARAMETER);
    if (flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
  } else {
    const DWORD composite = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR;
    if (flags & ~(composite | WC_NO_BEST_FIT_CHARS)) return Fail(ERROR_INVALID_FLAGS);
    // The three ways of resolving a composite only go with WC_COMPOSITECHECK.
    if ((flags & (WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR)) && !(flags & WC_COMPOSITECHECK))
      return Fail(ERROR_INVALID_FLAGS);
    if (flags & WC_COMPOSITECHECK) return Fail(ERROR_NOT_SUPPORTED);
  }

  const int64_t n = srcLength == -1 ? TerminatedLength(src) : srcLength;
  Sink<char> out(dest, destSize);
  if (codePage == CP_UTF8) {
    if (!EncodeUtf8(src, n, out, (flags & WC_ERR_INVALID_CHARS) != 0))
      return Fail(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    const char fallback = defaultChar ? *defaultChar : '?';
    bool used = false;
    for (int64_t i = 0; i < n; ++i) {
      const int b = Encode1252(src[i]);
      if (b < 0) used = true;
      out.Put(b < 0 ? fallback : static_cast<char>(b));
    }
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  }
  return Finish(out, destSize);
}
