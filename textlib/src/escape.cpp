// C literal escapes: the escape table, single characters both ways, and whole literals read into
// 8-bit, UTF-8 or 16-bit output and written from 8-bit, UTF-8 or 16-bit sources.
#include "textlib/escape.h"

#include <cstring>

#include "numchar.h"
#include "textlib/utf.h"

using namespace textlib_detail;

// clang-format off
const unsigned char EscapeTable[128] = {
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  //      !     "  #  $  %  &     '  (  )  *  +  ,  -  .  /
  0,      0, 0x22, 0, 0, 0, 0, 0x27, 0, 0, 0, 0, 0, 0, 0, 0,
  // 0    1    2    3    4    5    6    7    8  9  :  ;  <  =  >  ?
  254, 254, 254, 254, 254, 254, 254, 254,   0, 0, 0, 0, 0, 0, 0, 0x3F,
  // @ A  B  C  D  E  F  G  H  I  J  K  L  M  N  O
  0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  // P Q  R  S  T  U  V  W    X  Y  Z  [     \  ]  ^  _
  0,   0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0x5C, 0, 0, 0,
  // `    a     b  c  d  e     f  g  h  i  j  k  l  m     n  o
  0, 0x07, 0x08, 0, 0, 0, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0,
  // p q     r  s     t  u     v  w    x  y  z  {  |  }  ~  DEL
  0,   0, 0x0D, 0, 0x09, 0, 0x0B, 0, 255, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

namespace {

template <class C>
int CharUnescape(const C* t, int* used, unsigned hexMask) {
  const unsigned c = Unit(t[0]);
  int n = 1;
  unsigned v = c;
  if (c == '\\') {
    const unsigned c1 = Unit(t[1]);
    const unsigned e = c1 < 128 ? EscapeTable[c1] : 0;
    if (e == 254) {
      v = 0;
      while (n <= 3 && DigitOf(Unit(t[n])) < 8) v = (v * 8 + DigitOf(Unit(t[n++]))) & 0xFF;
    } else if (e == 255) {
      unsigned h = 0;
      int k = 2;
      while (k <= 4 && DigitOf(Unit(t[k])) < 16) h = h * 16 + DigitOf(Unit(t[k++]));
      if (k > 2) {
        v = h & hexMask;
        n = k;
      }
    } else if (e != 0) {
      v = e;
      n = 2;
    }
  }
  if (used) *used = n;
  return static_cast<int>(v);
}

enum class OutKind { kBytes, kUtf8, kUnits };

template <class C>
int StrUnescape(void* out, uint32_t sizeAndFlags, const C* text, int* read) {
  const int size = static_cast<int>(sizeAndFlags & ESC_SIZE_MASK);
  const OutKind kind = (sizeAndFlags & ESC_UTF8)    ? OutKind::kUtf8
                       : (sizeAndFlags & ESC_UTF16) ? OutKind::kUnits
                                                    : OutKind::kBytes;
  const int unitSize = kind == OutKind::kUnits ? 2 : 1;
  char* o = static_cast<char*>(out);
  int i = 0, written = 0;
  const bool quoted = !(sizeAndFlags & ESC_NO_QUOTES) && Unit(text[0]) == '"';
  if (quoted) i = 1;
  while (written + unitSize <= size) {
    const unsigned c = Unit(text[i]);
    if (c == 0) break;
    if (quoted && c == '"') {
      ++i;
      break;
    }
    int adv = 1;
    const unsigned v =
        c == '\\'
            ? static_cast<unsigned>(CharUnescape(text + i, &adv, sizeof(C) == 1 ? 0xFF : 0xFFF))
            : c;
    if (kind == OutKind::kBytes) {
      o[written++] = static_cast<char>(v & 0xFF);
    } else if (kind == OutKind::kUnits) {
      const WCHAR u = static_cast<WCHAR>(v);
      std::memcpy(o + written, &u, sizeof u);
      written += 2;
    } else {
      // A sequence that does not fit whole ends the output; nothing of it is written.
      if (written + Utf8EncodedLen(v) > size) break;
      written += Utf8Encode(o + written, v);
    }
    i += adv;
  }
  if (written + unitSize <= size) {
    if (kind == OutKind::kUnits) {
      const WCHAR zero = 0;
      std::memcpy(o + written, &zero, sizeof zero);
    } else {
      o[written] = 0;
    }
  }
  if (read) *read = i;
  return written;
}

// The characters of an escape source one at a time, with a look at the next one.
struct EscapeSource {
  const unsigned char* p;
  int rem;   // elements left (bytes, or 16-bit units)
  int kind;  // 0 bytes, 1 UTF-8, 2 16-bit units

  bool More() const { return rem > 0; }
  // The current character and the number of elements it takes.
  uint32_t Peek(int* len) const {
    if (kind == 2) {
      WCHAR u;
      std::memcpy(&u, p, sizeof u);
      *len = 1;
      return u;
    }
    if (kind == 1) {
      const char* s = reinterpret_cast<const char*>(p);
      *len = Utf8SeqLenN(s, rem);
      if (*len == 1) return p[0];
      uint32_t cp;
      Utf8Decode(s, &cp);  // the whole sequence lies within rem
      return cp;
    }
    *len = 1;
    return p[0];
  }
  void Advance(int len) {
    p += kind == 2 ? 2 * len : len;
    rem -= len;
  }
};

template <class OutC>
int StrEscape(OutC* out, int size, const void* src, int srcLen, uint32_t flags) {
  if (size <= 0) return 0;
  const bool wideOut = sizeof(OutC) == 2;
  const int kind = (flags & ESC_UTF8) ? 1 : (flags & ESC_UTF16) ? 2 : 0;
  int rem = srcLen > 0 ? srcLen : 0;
  if (kind == 2) rem /= 2;
  EscapeSource s{static_cast<const unsigned char*>(src), rem, kind};
  static const char kHex[] = "0123456789ABCDEF";
  int pos = 0;
  // The opening quote only when the closing one and the terminator fit after it as well.
  const bool quotes = !(flags & ESC_NO_QUOTES) && size >= 3;
  if (quotes) out[pos++] = '"';
  while (s.More() && size - pos > 2) {
    int len;
    const uint32_t cp = s.Peek(&len);
    if (!wideOut && cp > 255) {
      s.Advance(len);
      continue;
    }
    const unsigned ch = cp & 0xFFFF;
    const int left = size - pos;
    if (ch >= 0x20 && ch != '"' && ch != '\\') {
      out[pos++] = static_cast<OutC>(ch);
      s.Advance(len);
      continue;
    }
    char letter = 0;
    if (!(flags & ESC_HEX_ONLY)) {
      switch (ch) {
        case '\\':
          letter = '\\';
          break;
        case '"':
          letter = '"';
          break;
        case '\r':
          letter = 'r';
          break;
        case '\n':
          letter = 'n';
          break;
      }
      if (!letter && !(flags & ESC_SHORT_MINIMAL)) {
        switch (ch) {
          case '\t':
            letter = 't';
            break;
          case '\a':
            letter = 'a';
            break;
          case '\b':
            letter = 'b';
            break;
          case '\f':
            letter = 'f';
            break;
          case '\v':
            letter = 'v';
            break;
        }
      }
    }
    if (letter) {
      if (left < 5) break;
      out[pos++] = '\\';
      out[pos++] = static_cast<OutC>(letter);
      s.Advance(len);
      continue;
    }
    if (left < 8) break;
    out[pos++] = '\\';
    out[pos++] = 'x';
    if (!(flags & ESC_HEX2)) out[pos++] = '0';
    out[pos++] = static_cast<OutC>(kHex[(ch >> 4) & 0xF]);
    out[pos++] = static_cast<OutC>(kHex[ch & 0xF]);
    s.Advance(len);
    if ((flags & ESC_HEX2) && s.More()) {
      int nextLen;
      const uint32_t next = s.Peek(&nextLen);
      if (next < 256 && (ClassOf(next) & (CC_DIGIT | CC_HEXLETTER))) {
        // A following hex digit would extend the escape: close and reopen the literal.
        if (size - pos <= 7) break;
        out[pos++] = '"';
        out[pos++] = '"';
      }
    }
  }
  if (quotes && size - pos >= 2) out[pos++] = '"';
  if (pos < size) out[pos] = 0;
  return pos;
}

template <class C>
int CharEscape(unsigned ch, C* out, int bare) {
  static const char kHex[] = "0123456789ABCDEF";
  int pos = 0;
  if (!bare) out[pos++] = '\'';
  char letter = 0;
  switch (ch) {
    case '\\':
      letter = '\\';
      break;
    case '\'':
      letter = '\'';
      break;
    case '"':
      letter = '"';
      break;
    case '\t':
      letter = 't';
      break;
    case '\r':
      letter = 'r';
      break;
    case '\n':
      letter = 'n';
      break;
    case '\a':
      letter = 'a';
      break;
    case '\b':
      letter = 'b';
      break;
    case '\f':
      letter = 'f';
      break;
    case '\v':
      letter = 'v';
      break;
  }
  if (letter) {
    out[pos++] = '\\';
    out[pos++] = static_cast<C>(letter);
  } else if (ch < 0x20) {
    out[pos++] = '\\';
    out[pos++] = 'x';
    if (bare) out[pos++] = '0';
    out[pos++] = static_cast<C>(kHex[ch >> 4]);
    out[pos++] = static_cast<C>(kHex[ch & 0xF]);
  } else {
    out[pos++] = static_cast<C>(ch);
  }
  if (!bare) out[pos++] = '\'';
  out[pos] = 0;
  return pos;
}

}  // namespace

int CharUnescapeA(const char* text, int* used) {
  return CharUnescape(text, used, 0xFF);
}
int CharUnescapeW(const WCHAR* text, int* used) {
  return CharUnescape(text, used, 0xFFF);
}

int StrUnescapeA(void* out, uint32_t sizeAndFlags, const char* text, int* read) {
  return StrUnescape(out, sizeAndFlags, text, read);
}
int StrUnescapeW(void* out, uint32_t sizeAndFlags, const WCHAR* text, int* read) {
  return StrUnescape(out, sizeAndFlags, text, read);
}

int StrEscapeA(char* out, int size, const void* src, int srcLen, uint32_t flags) {
  return StrEscape(out, size, src, srcLen, flags);
}
int StrEscapeW(WCHAR* out, int size, const void* src, int srcLen, uint32_t flags) {
  return StrEscape(out, size, src, srcLen, flags);
}

int CharEscapeA(int ch, char* out, int bare) {
  return CharEscape(ch & 0xFFu, out, bare);
}
int CharEscapeW(int ch, WCHAR* out, int bare) {
  return CharEscape(ch & 0xFFFFu, out, bare);
}
