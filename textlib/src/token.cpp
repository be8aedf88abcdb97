// Token measuring and extraction in 8 and 16 bits, one template for all twelve functions.
#include "textlib/token.h"

#include "textlib/strcopy.h"

namespace {

// Measures the token at the start of a text and, in the get forms, copies it out. The exported
// functions describe their variant in a TokenRequest and call the Token template, which reaches
// the 8-bit or 16-bit routines through overloaded helpers. The result is the number of units used
// from the start of the text, counting leading blanks and quotes or brackets, so a caller can
// advance by it. A separator after the token is not counted and is left to the caller.
constexpr CharSet MakeSeparators() {
  CharSet set = CharSetFromList(" ,;");
  // The assignment loses nothing from the list above, as its characters start at 0x20. With it,
  // NUL, tab, CR and LF end a plain token.
  set.bits[0] = 0xFFFFFFFFu;  // 0x00-0x1F
  return set;
}

// Overloading on the pointer type lets Token use one name for both widths.
int SpanBlanks(const char* t, int n) {
  return StrSpanClassNA(t, CC_TAB | CC_SPACE, n);
}
int SpanBlanks(const WCHAR* t, int n) {
  return StrSpanClassNW(t, CC_TAB | CC_SPACE, n);
}
int SpanPlain(const char* t, int n) {
  return CharSetSpanNotNA(t, &TokenSeparatorSet, n);
}
int SpanPlain(const WCHAR* t, int n) {
  return CharSetSpanNotNW(t, &TokenSeparatorSet, n);
}
int SpanClass(const char* t, DWORD mask, int n) {
  return StrSpanClassNA(t, mask, n);
}
int SpanClass(const WCHAR* t, DWORD mask, int n) {
  return StrSpanClassNW(t, mask, n);
}
int Copy(char* d, const char* s, int size, int n) {
  return StrCopyNA(d, s, size, n);
}
int Copy(WCHAR* d, const WCHAR* s, int size, int n) {
  return StrCopyNW(d, s, size, n);
}

template <typename C>
unsigned Unit(C c) {
  // A plain char may be signed: byte 0xE9 must become 233, not 4294967273, to match the same
  // character in every comparison.
  if constexpr (sizeof(C) == 1) {
    return static_cast<unsigned char>(c);
  } else {
    return c;
  }
}

unsigned Closer(unsigned opening) {
  switch (opening) {
    case '(':
      return ')';
    case '<':
      return '>';
    case '[':
      return ']';
    case '{':
      return '}';
    // Other characters, such as quotes, close themselves.
    default:
      return opening;
  }
}

// The mask matters just when byClass is set; otherwise TokenSeparatorSet ends a plain token.
struct TokenRequest {
  bool byClass;
  DWORD mask;
  bool get;  // a StrGetToken form: copies, and the lead tag is read from n
};

template <typename C>
int Token(const TokenRequest& r, C* dest, const C* text, int* copied, int size, C escape, C opening,
          int n) {
  // Both outputs are cleared first, so the early returns leave a count of 0 and an empty dest.
  if (copied) *copied = 0;
  if (r.get && dest && size > 0) dest[0] = 0;
  if (!text) return 0;
  int pos = 0;
  if (n < 1) {
    // In a get form, a non-positive n may carry TOKEN_LEAD_TAG in its top 9 bits, a required lead
    // character in bits 16 to 22 and the length in the low 16. Lower bits 0x2F0100 mean lead '/'
    // and length 256.
    if (!r.get || (static_cast<uint32_t>(n) & 0xFF800000u) != TOKEN_LEAD_TAG) return 0;
    const unsigned lead = (static_cast<uint32_t>(n) >> 16) & 0x7F;
    n = static_cast<int>(static_cast<uint32_t>(n) & 0xFFFF);
    pos = SpanBlanks(text, n);
    // The lead must be the first non-blank unit; otherwise nothing is used.
    if (pos >= n || Unit(text[pos]) != lead) return 0;
    ++pos;
    pos += SpanBlanks(text + pos, n - pos);
  } else {
    pos = SpanBlanks(text, n);
  }
  // Blanks up to the limit still count as used, so the result need not be 0 without a token.
  if (pos >= n) return pos;
  const unsigned open = Unit(opening);
  // An opening of 0 turns quoting off.
  if (open == 0 || Unit(text[pos]) != open) {
    const int len =
        r.byClass ? SpanClass(text + pos, r.mask, n - pos) : SpanPlain(text + pos, n - pos);
    if (r.get && dest) {
      const int c = Copy(dest, text + pos, size, len);
      if (copied) *copied = c;
    }
    // The full token length, even if size limited the copy.
    return pos + len;
  }
  const unsigned closer = Closer(open);
  const unsigned esc = Unit(escape);
  // With opening '"', the text ' "a b",c' has pos 1 and its closer at 5: three units are copied
  // from index 2 and the result is 6.
  int i = pos + 1;
  int contentEnd;
  int end;
  for (;;) {
    while (i < n) {
      const unsigned u = Unit(text[i]);
      if (u == 0 || u == '\r' || u == '\n' || u == closer || (esc && u == esc)) break;
      ++i;
    }
    if (i >= n) {
      contentEnd = end = i;
      break;
    }
    const unsigned u = Unit(text[i]);
    // Tested before the escape, so if both are the same character it closes the token.
    if (u == closer) {
      contentEnd = i;
      end = i + 1;
      break;
    }
    if (esc && u == esc) {
      // Skipping two units keeps an escaped closer from ending the token; the escape stays in the
      // copied range. An escaped NUL is not skipped, so the scan does not run past the end of the
      // text.
      if (i + 1 < n && text[i + 1] != 0) {
        i += 2;
        continue;
      }
      contentEnd = end = i + 1;  // a trailing escape char belongs to the content
      break;
    }
    contentEnd = end = i;  // CR, LF or NUL: no closer
    break;
  }
  if (r.get && dest) {
    const int c = Copy(dest, text + pos + 1, size, contentEnd - pos - 1);
    if (copied) *copied = c;
  }
  return end;
}

}  // namespace

// constinit forces compile-time setup, so static initialisers elsewhere can use the set in any
// order.
constinit const CharSet TokenSeparatorSet = MakeSeparators();

// The length forms pass no dest and leave get false, so an n below 1 yields 0.
int StrTokenLenA(const char* text, char escape, char opening, int n) {
  return Token<char>({false, 0, false}, nullptr, text, nullptr, 0, escape, opening, n);
}
int StrTokenLenClassA(DWORD mask, const char* text, char escape, char opening, int n) {
  return Token<char>({true, mask, false}, nullptr, text, nullptr, 0, escape, opening, n);
}
int StrGetTokenA(char* dest, const char* text, int size, char escape, char opening, int n) {
  return Token<char>({false, 0, true}, dest, text, nullptr, size, escape, opening, n);
}
int StrGetTokenClassA(DWORD mask, char* dest, const char* text, int size, char escape, char opening,
                      int n) {
  return Token<char>({true, mask, true}, dest, text, nullptr, size, escape, opening, n);
}
// copied receives the result of the copy, while the return value still counts blanks and enclosing
// characters.
int StrGetTokenExA(char* dest, const char* text, int* copied, int size, char escape, char opening,
                   int n) {
  return Token<char>({false, 0, true}, dest, text, copied, size, escape, opening, n);
}
int StrGetTokenClassExA(DWORD mask, char* dest, const char* text, int* copied, int size,
                        char escape, char opening, int n) {
  return Token<char>({true, mask, true}, dest, text, copied, size, escape, opening, n);
}

int StrTokenLenW(const WCHAR* text, WCHAR escape, WCHAR opening, int n) {
  return Token<WCHAR>({false, 0, false}, nullptr, text, nullptr, 0, escape, opening, n);
}
int StrTokenLenClassW(DWORD mask, const WCHAR* text, WCHAR escape, WCHAR opening, int n) {
  return Token<WCHAR>({true, mask, false}, nullptr, text, nullptr, 0, escape, opening, n);
}
int StrGetTokenW(WCHAR* dest, const WCHAR* text, int size, WCHAR escape, WCHAR opening, int n) {
  return Token<WCHAR>({false, 0, true}, dest, text, nullptr, size, escape, opening, n);
}
int StrGetTokenClassW(DWORD mask, WCHAR* dest, const WCHAR* text, int size, WCHAR escape,
                      WCHAR opening, int n) {
  return Token<WCHAR>({true, mask, true}, dest, text, nullptr, size, escape, opening, n);
}
int StrGetTokenExW(WCHAR* dest, const WCHAR* text, int* copied, int size, WCHAR escape,
                   WCHAR opening, int n) {
  return Token<WCHAR>({false, 0, true}, dest, text, copied, size, escape, opening, n);
}
int StrGetTokenClassExW(DWORD mask, WCHAR* dest, const WCHAR* text, int* copied, int size,
                        WCHAR escape, WCHAR opening, int n) {
  return Token<WCHAR>({true, mask, true}, dest, text, copied, size, escape, opening, n);
}
