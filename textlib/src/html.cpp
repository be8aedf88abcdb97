// HTML and URL text conversion: the entity tables, the reference decoder, the three decoders
// (8 to 8 bits, 8 to 16 bits, 16 to 16 bits) as one template, and the encoders.
#include "textlib/html.h"

#include <cstring>

#include "charunit.h"
#include "textlib/charclass.h"
#include "textlib/inttext.h"
#include "textlib/utf.h"

using textlib_detail::SpanClass;
using textlib_detail::UnitLength;
using textlib_detail::UnitValue;

// Converts HTML or URL text to plain text and back, in 8 and 16 bits. For decoding, DecodeT starts
// one HtmlDecoder run: the constructor turns the flags into a set of special characters, Run
// copies the stretches between them and hands each special one to Special. References are found by
// binary search, so the entity tables must stay sorted by the byte values of the names, capitals
// before small letters. For encoding, EncodeT copies and replaces in the same way. Both directions
// can report how far they got in the source.
constinit const HtmlEntity HtmlEntityTable[HTML_ENTITY_COUNT] = {
    {0x00C6, 5, "AElig"},
    {0x00C1, 6, "Aacute"},
    {0x00C2, 5, "Acirc"},
    {0x00C0, 6, "Agrave"},
    {0x00C5, 5, "Aring"},
    {0x00C3, 6, "Atilde"},
    {0x00C4, 4, "Auml"},
    {0x00C7, 6, "Ccedil"},
    {0x00D0, 3, "ETH"},
    {0x00C9, 6, "Eacute"},
    {0x00CA, 5, "Ecirc"},
    {0x00C8, 6, "Egrave"},
    {0x00CB, 4, "Euml"},
    {0x00CD, 6, "Iacute"},
    {0x00CE, 5, "Icirc"},
    {0x00CC, 6, "Igrave"},
    {0x00CF, 4, "Iuml"},
    {0x00D1, 6, "Ntilde"},
    {0x00D3, 6, "Oacute"},
    {0x00D4, 5, "Ocirc"},
    {0x00D2, 6, "Ograve"},
    {0x00D8, 6, "Oslash"},
    {0x00D5, 6, "Otilde"},
    {0x00D6, 4, "Ouml"},
    {0x00DE, 5, "THORN"},
    {0x00DA, 6, "Uacute"},
    {0x00DB, 5, "Ucirc"},
    {0x00D9, 6, "Ugrave"},
    {0x00DC, 4, "Uuml"},
    {0x00DD, 6, "Yacute"},
    {0x00E1, 6, "aacute"},
    {0x00E2, 5, "acirc"},
    {0x00B4, 5, "acute"},
    {0x00E6, 5, "aelig"},
    {0x00E0, 6, "agrave"},
    {0x0026, 3, "amp"},
    {0x0027, 4, "apos"},
    {0x00E5, 5, "aring"},
    {0x00E3, 6, "atilde"},
    {0x00E4, 4, "auml"},
    {0x00A6, 6, "brvbar"},
    {0x00E7, 6, "ccedil"},
    {0x00B8, 5, "cedil"},
    {0x00A2, 4, "cent"},
    {0x00A9, 4, "copy"},
    {0x00A4, 6, "curren"},
    {0x00B0, 3, "deg"},
    {0x00F7, 6, "divide"},
    {0x00E9, 6, "eacute"},
    {0x00EA, 5, "ecirc"},
    {0x00E8, 6, "egrave"},
    {0x00F0, 3, "eth"},
    {0x00EB, 4, "euml"},
    {0x20AC, 4, "euro"},
    {0x00BD, 6, "frac12"},
    {0x00BC, 6, "frac14"},
    {0x00BE, 6, "frac34"},
    {0x003E, 2, "gt"},
    {0x00ED, 6, "iacute"},
    {0x00EE, 5, "icirc"},
    {0x00A1, 5, "iexcl"},
    {0x00EC, 6, "igrave"},
    {0x00BF, 6, "iquest"},
    {0x00EF, 4, "iuml"},
    {0x00AB, 5, "laquo"},
    {0x003C, 2, "lt"},
    {0x00AF, 4, "macr"},
    {0x00B5, 5, "micro"},
    {0x00B7, 6, "middot"},
    {0x00A0, 4, "nbsp"},
    {0x00AC, 3, "not"},
    {0x00F1, 6, "ntilde"},
    {0x00F3, 6, "oacute"},
    {0x00F4, 5, "ocirc"},
    {0x00F2, 6, "ograve"},
    {0x00AA, 4, "ordf"},
    {0x00BA, 4, "ordm"},
    {0x00F8, 6, "oslash"},
    {0x00F5, 6, "otilde"},
    {0x00F6, 4, "ouml"},
    {0x00B6, 4, "para"},
    {0x00B1, 6, "plusmn"},
    {0x00A3, 5, "pound"},
    {0x0022, 4, "quot"},
    {0x00BB, 5, "raquo"},
    {0x00AE, 3, "reg"},
    {0x00A7, 4, "sect"},
    {0x00AD, 3, "shy"},
    {0x00B9, 4, "sup1"},
    {0x00B2, 4, "sup2"},
    {0x00B3, 4, "sup3"},
    {0x00DF, 5, "szlig"},
    {0x00FE, 5, "thorn"},
    {0x00D7, 5, "times"},
    {0x00FA, 6, "uacute"},
    {0x00FB, 5, "ucirc"},
    {0x00F9, 6, "ugrave"},
    {0x00A8, 3, "uml"},
    {0x00FC, 4, "uuml"},
    {0x00FD, 6, "yacute"},
    {0x00A5, 3, "yen"},
    {0x00FF, 4, "yuml"},
};

constinit const HtmlEntity XmlEntityTable[XML_ENTITY_COUNT] = {
    {38, 3, "amp"}, {39, 4, "apos"}, {62, 2, "gt"}, {60, 2, "lt"}, {34, 4, "quot"},
};

namespace {

// Stands in for the count when the text is NUL-terminated. The terminator then ends the reading,
// since it equals no name character, digit or ';'.
constexpr int kUnbounded = 0x7FFFFFFF;

// The bare radix serves as the flags word. DecodeEntityN has already seen a digit at t, so no
// blank or minus sign can come first.
int ReadNumber(const char* t, int n, uint32_t radix, int* read) {
  return TextToIntNA(t, n, radix, read);
}
int ReadNumber(const WCHAR* t, int n, uint32_t radix, int* read) {
  return TextToIntNW(t, n, radix, read);
}

// Orders the text against an entry's name; 0 when the text starts with the name and the
// character after it cannot continue a name. Nothing at or beyond n is read.
template <class Ch>
int CompareName(const Ch* t, int n, const HtmlEntity& e) {
  // Past the end of the text c is 0, which sorts below each name character: "am" against "amp"
  // gives -1 instead of a match.
  for (int i = 0; i < e.nameLength; ++i) {
    const unsigned c = i < n ? UnitValue(t[i]) : 0;
    const unsigned d = static_cast<unsigned char>(e.name[i]);
    if (c != d) return c < d ? -1 : 1;
  }
  // A letter after the name means a longer word, which sorts behind this entry: "notin" against
  // "not" finds 'i' (0x69) and gives 1. Digits lie below 0x40 and end a name, so "amp1" still
  // matches "amp".
  const unsigned next = e.nameLength < n ? UnitValue(t[e.nameLength]) : 0;
  return next <= 0x40 || next > 0x7A ? 0 : 1;
}

// The reference decoder over the first n characters (the text after the '&').
template <class Ch>
int DecodeEntityN(const Ch* t, int n, uint32_t* code, const HtmlEntity* table, int count,
                  bool hex) {
  // With no match the caller gets the code '&' and 0 characters used, which lets it keep the '&'
  // as text.
  uint32_t value = '&';
  int k = 0;
  if (n > 0 && (SpanClass(t[0]) & (CC_UPPER | CC_LOWER))) {
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      const int order = CompareName(t, n, table[mid]);
      if (order == 0) {
        value = table[mid].code;
        k = table[mid].nameLength;
        break;
      }
      if (order < 0) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
  } else if (n > 1 && t[0] == '#') {
    int at = 1;
    uint32_t radix = 10;
    if (hex && (t[1] == 'x' || t[1] == 'X')) {
      radix = 16;
      at = 2;
    }
    // 0x7F has the digit value 127, so a reference that ends before its first digit, such as "#x",
    // fails the radix test without reading t[n]. The test against 128 keeps the index inside the
    // digit table.
    const unsigned digit = at < n ? UnitValue(t[at]) : 0x7F;
    if (digit < 128 && DigitValueTable[digit] < radix) {
      int read = 0;
      value = static_cast<uint32_t>(ReadNumber(t + at, n - at, radix, &read));
      k = at + read;
    }
  }
  if (k > 0 && k < n && t[k] == ';') ++k;
  if (code) *code = value;
  return k;
}

template <class Ch>
int HexDigit(Ch c) {
  const unsigned u = UnitValue(c);
  return u < 128 && DigitValueTable[u] < 16 ? DigitValueTable[u] : -1;
}

// The mode settles what differs between the decoders: the space kept free at the end, how codes
// beyond 8 bits are written, and which references and flags apply.
enum class Decoder { kText, kUtf16, kWide };

// One decoder run. Sc is the source unit, Dc the destination unit.
template <Decoder kMode, class Sc, class Dc>
class HtmlDecoder {
 public:
  HtmlDecoder(const Sc* src, int length, Dc* dest, int size, DWORD flags)
      : src_(src), end_(length < 0 ? UnitLength(src) : length), dest_(dest), flags_(flags) {
    capacity_ = size - 1;
    // In kUtf16 mode a special character is handled only with two units still free before the
    // terminator, so a surrogate pair fits: with size 10, w_ is at most 7 there, and 7 + 2 is the
    // capacity of 9.
    stopAt_ = kMode == Decoder::kUtf16 ? size - 2 : size - 1;
    if (kMode == Decoder::kWide) flags_ &= ~(HTML_COLLAPSE | HTML_COLLAPSE_TABS | HTML_XML_TABLE);
    // A character enters the set only when a flag gives it a meaning; Run copies the others
    // unchanged. NUL is in it whatever the flags, because counted text may contain one in the
    // middle.
    special_ = CharSet{};
    special_.bits[0] |= 1;  // NUL
    if (flags_ & HTML_REFERENCES) Add('&');
    if (flags_ & HTML_ESCAPES) Add('%');
    if (flags_ & (HTML_STOP_AT_TAG | HTML_DROP_TAGS | HTML_BR_LF | HTML_BR_CRLF)) Add('<');
    if (flags_ & HTML_PLUS_BLANK) Add('+');
    if (flags_ & HTML_JOIN_LINES) {
      Add('\r');
      Add('\n');
    }
    if (flags_ & (HTML_COLLAPSE | HTML_COLLAPSE_TABS)) Add(' ');
    if (flags_ & HTML_COLLAPSE_TABS) Add('\t');
    // Only possible lead bytes are special. A byte from 0x80 to 0xBF outside a sequence is copied
    // as it is.
    if (flags_ & HTML_UTF8) {
      for (unsigned c = 0xC0; c <= 0xFF; ++c) Add(c);
    }
  }

  int Run(int* used) {
    int pos = 0;
    while (w_ < stopAt_) {
      const int runStart = pos;
      while (pos < end_ && !IsSpecial(src_[pos])) ++pos;
      const int runLimit = kMode == Decoder::kUtf16 ? stopAt_ : capacity_;
      // A run that does not fit is cut, and the conversion ends. kUtf16 counts the copied part as
      // used; the other two modes report the start of the run.
      if (pos - runStart > runLimit - w_) {
        const int fits = runLimit - w_;
        Copy(runStart, fits);
        pos = kMode == Decoder::kUtf16 ? runStart + fits : runStart;
        break;
      }
      Copy(runStart, pos - runStart);
      if (pos >= end_ || w_ >= stopAt_) break;
      if (!Special(pos)) break;
    }
    dest_[w_] = 0;
    if (used) *used = pos_ >= 0 ? pos_ : pos;
    return w_;
  }

 private:
  void Add(unsigned c) { special_.bits[c >> 5] |= 1u << (c & 31); }
  bool IsSpecial(Sc c) const {
    const unsigned u = UnitValue(c);
    return u <= 255 && (special_.bits[u >> 5] & (1u << (u & 31)));
  }
  void Copy(int from, int count) {
    for (int i = 0; i < count; ++i) dest_[w_++] = static_cast<Dc>(UnitValue(src_[from + i]));
  }
  void Put(unsigned u) {
    if (w_ < capacity_) dest_[w_++] = static_cast<Dc>(u);
  }
  // Looks at the output rather than the source, so that dropped tags do not hide the character
  // written before them.
  DWORD LastClass() const {
    return w_ == 0 ? 0 : SpanClass(dest_[w_ - 1]);
  }
  static bool IsWord(DWORD cls) {
    return cls & (CC_DIGIT | CC_UPPER | CC_LOWER | CC_UNDERSCORE | CC_HIGH | CC_UPPER_LATIN1 |
                  CC_LOWER_LATIN1);
  }

  void PutCode(uint32_t code) {
    if constexpr (kMode == Decoder::kText) {
      // Codes above 0xFE become 0xFF in 8-bit output, except the euro sign, which is spelled out
      // as "Euro".
      if (code < 0xFF) {
        Put(code);
      } else if (code == 0x20AC) {
        for (const char* e = "Euro"; *e != 0; ++e) Put(static_cast<unsigned char>(*e));
      } else {
        Put(0xFF);
      }
    } else {
      // A surrogate pair is written whole or not at all, so the end of the buffer does not split
      // it.
      if (w_ + Utf16EncodedLen(code) <= capacity_) w_ += Utf16Encode(dest_ + w_, code);
    }
  }

  // Handles the special character at *pos; false when the conversion ends there.
  bool Special(int& pos) {
    const unsigned u = UnitValue(src_[pos]);
    switch (u) {
      case 0:
        Put(' ');
        ++pos;
        return true;
      case ' ':
      case '\t':
        // A blank is written only after a non-blank, which drops leading blanks and folds a series
        // into one. Since the output is tested, "a <b> c" with tags dropped gives "a c".
        if (w_ > 0 && !(LastClass() & CC_WHITE) &&
            !(kMode == Decoder::kUtf16 && UnitValue(dest_[w_ - 1]) > 255)) {
          Put(' ');
        }
        ++pos;
        return true;
      case '\r':
      case '\n': {
        // A line break turns into a blank only between two word characters. In "a\r\nb" the '\r'
        // is followed by '\n' and gives nothing; the '\n' then has 'a' before it and 'b' after it
        // and gives one blank.
        const DWORD next = pos + 1 < end_ ? SpanClass(src_[pos + 1]) : 0;
        if (IsWord(LastClass()) && IsWord(next)) Put(' ');
        ++pos;
        return true;
      }
      case '+':
        Put(' ');
        ++pos;
        return true;
      case '%': {
        // Takes up to two hex digits: "%41" gives 0x41, and "%4z" gives 4 and leaves the 'z'. Each
        // escape makes one code by itself, so "%C3%A9" is two characters, not one UTF-8 sequence.
        int digits = 0;
        uint32_t code = 0;
        for (int h; digits < 2 && pos + 1 + digits < end_ &&
                    (h = HexDigit(src_[pos + 1 + digits])) >= 0;
             ++digits) {
          code = code * 16 + static_cast<uint32_t>(h);
        }
        if (digits == 0) {
          Put('%');
        } else {
          PutCode(code);
        }
        pos += 1 + digits;
        return true;
      }
      case '&': {
        // The output is not scanned again, so "&amp;lt;" becomes "&lt;" and stays that way.
        uint32_t code;
        const int k = Reference(pos + 1, &code);
        if (k == 0) {
          Put('&');
        } else {
          PutCode(code);
        }
        pos += 1 + k;
        return true;
      }
      case '<':
        return Tag(pos);
      default:
        pos += Utf8(pos);
        return true;
    }
  }

  int Reference(int at, uint32_t* code) {
    const int n = end_ - at;
    if constexpr (kMode == Decoder::kWide) {
      if (n > 0 && src_[at] != '#') {
        // Names are looked up as 8-bit text of at most 7 letters and digits.
        char name[8] = {};
        // Seven is one more than the longest name in the table, so a longer word still shows the
        // letter that makes CompareName refuse it.
        int len = 0;
        while (len < 7 && len < n && (SpanClass(src_[at + len]) & CC_ALNUM)) {
          name[len] = static_cast<char>(src_[at + len]);
          ++len;
        }
        int k = DecodeEntityN(name, len, code, HtmlEntityTable, HTML_ENTITY_COUNT, true);
        if (k > 0 && k < n && src_[at + k] == ';') ++k;
        return k;
      }
      // Here numbers are decimal only: in "&#x41;" the 'x' is no digit, so nothing is taken and
      // the '&' stays text.
      return DecodeEntityN(src_ + at, n, code, HtmlEntityTable, HTML_ENTITY_COUNT, false);
    } else {
      const bool xml = flags_ & HTML_XML_TABLE;
      return DecodeEntityN(src_ + at, n, code, xml ? XmlEntityTable : HtmlEntityTable,
                           xml ? XML_ENTITY_COUNT : HTML_ENTITY_COUNT, true);
    }
  }

  // Each of the four tag flags makes '<' special, so the line break flags alone also drop other
  // tags. With HTML_STOP_AT_TAG pos stays on the '<', and the caller learns from used where the
  // tag begins.
  bool Tag(int& pos) {
    if (flags_ & HTML_STOP_AT_TAG) return false;
    // Setting bit 0x20 folds the letters to lower case. The character after "br" must not continue
    // a name, so "<br/>" counts as a line break and "<brand>" does not.
    if ((flags_ & (HTML_BR_LF | HTML_BR_CRLF)) && end_ - pos > 4 &&
        (UnitValue(src_[pos + 1]) | 0x20) == 'b' && (UnitValue(src_[pos + 2]) | 0x20) == 'r' &&
        !(SpanClass(src_[pos + 3]) & CC_IDENT)) {
      if (flags_ & HTML_BR_CRLF) Put('\r');
      Put('\n');
    }
    int p = pos + 1;
    while (p < end_ && src_[p] != '>') ++p;
    if (p >= end_) {
      pos_ = end_;  // an unclosed tag takes the rest of the text
      return false;
    }
    pos = p + 1;
    return true;
  }

  // A UTF-8 sequence; its bytes are copied to a zero-filled area when the text ends within 4,
  // so that the decoder never reads past the count.
  int Utf8(int pos) {
    const int n = end_ - pos;
    char area[16] = {};
    const char* p = area;
    // Wide units have to be narrowed to bytes before Utf8Decode can read them; a unit above 255 is
    // no byte and ends the copy.
    if (kMode == Decoder::kWide || n < 4) {
      for (int i = 0; i < 4 && i < n && UnitValue(src_[pos + i]) <= 255; ++i) {
        area[i] = static_cast<char>(src_[pos + i]);
      }
    } else {
      p = reinterpret_cast<const char*>(src_ + pos);
    }
    uint32_t code;
    const int k = Utf8Decode(p, &code);
    PutCode(code);
    return k;
  }

  const Sc* src_;
  int end_;
  Dc* dest_;
  DWORD flags_;
  int capacity_ = 0;
  int stopAt_ = 0;
  int w_ = 0;
  int pos_ = -1;  // set when the conversion ends elsewhere than at its position
  CharSet special_;
};

template <Decoder kMode, class Sc, class Dc>
int DecodeT(const Sc* src, int length, Dc* dest, int size, DWORD flags, int* used) {
  const int minimum = kMode == Decoder::kUtf16 ? 2 : 1;
  // Without room for a terminator and at least one converted unit nothing is decoded. For a size
  // of 0 or less dest is not written at all.
  if (size <= minimum) {
    if (size >= 1) dest[0] = 0;
    if (used) *used = 0;
    return 0;
  }
  return HtmlDecoder<kMode, Sc, Dc>(src, length, dest, size, flags).Run(used);
}

// The encoders.

bool IsEncoded(unsigned u, DWORD flags) {
  if (u > 255) return true;
  if (u >= 0x80) return true;
  // Below 0x2D lie the controls, the blank and '%' itself, which must be escaped so that a decoder
  // does not take it for the start of an escape. This branch returns first, so TOHTML_PATH_CHARS
  // has no effect together with TOHTML_URL.
  if (flags & TOHTML_URL) {
    return u < 0x2D || u == '/' || (u >= 0x3A && u <= 0x40) || u == '\\';
  }
  if (u == '"' || u == '&' || u == '\'' || u == '<' || u == '>') return true;
  return (flags & TOHTML_PATH_CHARS) && (u == '/' || u == ':' || u == '\\');
}

template <class Sc>
int EncodeT(const Sc* src, int length, char* dest, int size, DWORD flags, int* used) {
  if (size <= 8) {
    if (size >= 1) dest[0] = 0;
    if (used) *used = 0;
    return 0;
  }
  const int end = length < 0 ? UnitLength(src) : length;
  const int capacity = size - 1;
  CharSet special{};
  for (unsigned c = 0; c < 256; ++c) {
    bool s = IsEncoded(c, flags) || c == 0;
    if ((c == ' ' && (flags & TOHTML_PLUS)) || (c == '\r' && (flags & TOHTML_CR_BR)) ||
        (c == '\n' && (flags & TOHTML_LF_BR))) {
      s = true;
    }
    if (s) special.bits[c >> 5] |= 1u << (c & 31);
  }
  auto isSpecial = [&](Sc c) {
    const unsigned u = UnitValue(c);
    return u > 255 || (special.bits[u >> 5] & (1u << (u & 31)));
  };
  int w = 0;
  int pos = 0;
  while (pos < end) {
    const int runStart = pos;
    while (pos < end && !isSpecial(src[pos])) ++pos;
    if (pos - runStart > capacity - w) {
      for (int i = runStart; w < capacity; ++i) dest[w++] = static_cast<char>(src[i]);
      pos = runStart;
      break;
    }
    for (int i = runStart; i < pos; ++i) dest[w++] = static_cast<char>(src[i]);
    if (pos >= end) break;

    char piece[16];
    int pieceLength = 0;
    int consumed = 1;
    uint32_t cp = UnitValue(src[pos]);
    if constexpr (sizeof(Sc) == 2) {
      // Both halves must lie within the count to be joined. A lone half keeps its own value;
      // without TOHTML_UTF8, 0xD83D is written as "&#55357;".
      if (cp >= 0xD800 && cp <= 0xDBFF && pos + 1 < end && UnitValue(src[pos + 1]) >= 0xDC00 &&
          UnitValue(src[pos + 1]) <= 0xDFFF) {
        consumed = Utf16Decode(src + pos, &cp);
      }
    }
    auto text = [&](const char* t) {
      const int n = static_cast<int>(std::strlen(t));
      std::memcpy(piece + pieceLength, t, static_cast<size_t>(n));
      pieceLength += n;
    };
    if (cp == 0) {
      text(flags & TOHTML_URL ? "%00" : " ");
    } else if (cp >= 0x80 && (flags & TOHTML_UTF8)) {
      // This test precedes the URL one, so TOHTML_UTF8 writes raw bytes even in URL text.
      pieceLength = Utf8Encode(piece, cp);
    } else if (cp == ' ' && (flags & TOHTML_PLUS)) {
      text("+");
    } else if (cp == '\r' && (flags & TOHTML_CR_BR)) {
      // Whether a '\n' follows cannot be told at the end of the source, so the '\r' is left unread
      // and used points at it. Inside the text "\r\n" becomes one "<br>".
      if (pos + 1 >= end) break;
      if (src[pos + 1] == '\n') {
        consumed = 2;
      } else {
        text("\r");
      }
      text("<br>");
    } else if (cp == '\n' && (flags & TOHTML_LF_BR)) {
      text("<br>");
    } else if ((flags & TOHTML_URL) && cp <= 255) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      piece[0] = '%';
      piece[1] = kHex[cp >> 4];
      piece[2] = kHex[cp & 15];
      pieceLength = 3;
    } else {
      piece[pieceLength++] = '&';
      piece[pieceLength++] = '#';
      // IntToStrA also writes a terminator, which the ';' then replaces. The largest Unicode code,
      // 1114111, makes 10 characters, within the 16 of piece.
      pieceLength += IntToStrA(static_cast<int32_t>(cp), piece + pieceLength, ITS_UNSIGNED);
      piece[pieceLength++] = ';';
    }
    // A replacement is written whole or not at all, and pos stays on its character when it does
    // not fit.
    if (pieceLength > capacity - w) break;
    std::memcpy(dest + w, piece, static_cast<size_t>(pieceLength));
    w += pieceLength;
    pos += consumed;
  }
  dest[w] = 0;
  if (used) *used = pos;
  return w;
}

}  // namespace

// The text begins after the '&' and ends with NUL. A table of the caller's own must be sorted by
// name like the two above. Returns the characters used, 0 when there is no reference.
int HtmlEntityDecodeA(const char* text, uint32_t* code, const HtmlEntity* table, int count) {
  return DecodeEntityN(text, kUnbounded, code, table, count, true);
}
int HtmlEntityDecodeW(const WCHAR* text, uint32_t* code, const HtmlEntity* table, int count) {
  return DecodeEntityN(text, kUnbounded, code, table, count, true);
}

int HtmlToTextA(const char* src, int length, char* dest, int size, DWORD flags, int* used) {
  return DecodeT<Decoder::kText>(src, length, dest, size, flags, used);
}
int HtmlToUtf16A(const char* src, int length, WCHAR* dest, int size, DWORD flags, int* used) {
  return DecodeT<Decoder::kUtf16>(src, length, dest, size, flags, used);
}
int HtmlToTextW(const WCHAR* src, int length, WCHAR* dest, int size, DWORD flags, int* used) {
  return DecodeT<Decoder::kWide>(src, length, dest, size, flags, used);
}

int TextToHtmlA(const char* src, int length, char* dest, int size, DWORD flags, int* used) {
  return EncodeT(src, length, dest, size, flags, used);
}
int TextToHtmlW(const WCHAR* src, int length, char* dest, int size, DWORD flags, int* used) {
  return EncodeT(src, length, dest, size, flags, used);
}
