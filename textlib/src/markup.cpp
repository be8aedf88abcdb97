// Markup tag scanning in 8 and 16 bits, one template per function; attribute values are decoded
// by the HTML text decoder and other attributes' values measured as tokens.
#include "textlib/markup.h"

#include <cstdint>

#include "charunit.h"
#include "textlib/html.h"
#include "textlib/strcopy.h"
#include "textlib/token.h"

using textlib_detail::UnitLength;
using textlib_detail::UnitValue;

namespace {

constexpr CharSet MakeValueEndSet() {
  CharSet set = CharSetFromList("\"'<> ");
  // The control characters are set directly as bits of the first word; their codes 9, 10 and 13
  // are below 32, so the shifts stay in range.
  set.bits[0] |= (1u << '\t') | (1u << '\n') | (1u << '\r');
  return set;
}

// These overloads let the templates below pick the 8 or 16-bit library function by the type of the
// text alone.
int FindCharN(const char* t, char c, int n) {
  return StrFindCharNA(t, c, n);
}
int FindCharN(const WCHAR* t, WCHAR c, int n) {
  return StrFindCharNW(t, c, n);
}
int FindInSetN(const char* t, const CharSet* set, int n) {
  return CharSetFindNA(t, set, n);
}
int FindInSetN(const WCHAR* t, const CharSet* set, int n) {
  return CharSetFindNW(t, set, n);
}
int TokenLen(const char* t, int n) {
  return StrTokenLenA(t, 0, '"', n);
}
int TokenLen(const WCHAR* t, int n) {
  return StrTokenLenW(t, 0, '"', n);
}
int Decode(const char* v, int n, char* dest, int size) {
  return HtmlToTextA(v, n, dest, size, HTML_UTF8 | HTML_REFERENCES, nullptr);
}
int Decode(const WCHAR* v, int n, WCHAR* dest, int size) {
  return HtmlToTextW(v, n, dest, size, HTML_UTF8 | HTML_REFERENCES, nullptr);
}

template <class Ch>
bool IsQuote(Ch c) {
  return c == '"' || c == '\'';
}

// Attribute words: letters, digits, '_' and the bytes of CC_HIGH; units above 255 too.
template <class Ch>
bool IsWord(Ch c) {
  const unsigned u = UnitValue(c);
  // The range test comes first because the lookup is only for values up to 255; a wider unit must
  // never index the table.
  return u > 255 || (CharClassTable[u] & (CC_IDENT | CC_HIGH));
}

// Characters that may not follow a tag name.
template <class Ch>
bool IsNameChar(Ch c) {
  const unsigned u = UnitValue(c);
  // CC_HIGH is not tested here as it is in IsWord, so a byte of that class alone may follow a tag
  // name, while a 16-bit unit above 255 may not.
  return u > 255 || (CharClassTable[u] & CC_IDENT);
}

template <class Ch>
unsigned Fold(Ch c) {
  const unsigned u = UnitValue(c);
  // The unsigned subtraction wraps for units below 'A', so one compare checks both ends: 'Q' gives
  // 81 - 65 = 16 and folds, '@' wraps to a huge value and stays. Only ASCII letters fold.
  return u - 'A' < 26u ? u + ('a' - 'A') : u;
}

// Reads n units of both strings without looking for a terminator, so callers check first that both
// are that long.
template <class Ch>
bool SameName(const Ch* text, const Ch* name, int n) {
  for (int k = 0; k < n; ++k) {
    if (Fold(text[k]) != Fold(name[k])) return false;
  }
  return true;
}

// Counts the closing '>' in the result, but not a NUL that ends the scan; without either the whole
// length is returned. For <a b=">">x the quoted '>' is passed over and the result is 9.
template <class Ch>
int TagLenT(int length, const Ch* text, DWORD flags) {
  if (length <= 0) return 0;
  if ((flags & TAG_MUST_OPEN) && text[0] != '<') return 0;
  int i = 0;
  while (i < length) {
    const Ch c = text[i];
    if (c == '>') return i + 1;
    if (c == 0 && (flags & TAG_NUL_ENDS)) return i;
    ++i;
    if (c == '"') {
      i += FindCharN(text + i, static_cast<Ch>('"'), length - i);
      if (i < length && text[i] == '"') ++i;
    }
  }
  return i;
}

// Returns the offset of the raw value in tag, or -1. The tag's own name is passed over like any
// word without '='. When the attribute is found, *tagEnd is the index of the '>' itself; when it
// is not, the position after it.
template <class Ch>
int FindAttrT(const Ch* tag, int length, const Ch* name, int* valueLength, int* tagEnd) {
  const int nameLength = UnitLength(name);
  int i = 0;
  while (i < length && tag[i] != '>') {
    if (IsQuote(tag[i])) {
      ++i;
      i += FindInSetN(tag + i, &MarkupQuoteEndSet, length - i);
      // The search also stops at '<' and '>'. Only a quote is stepped over, so that a '>' is still
      // there to end the outer loop.
      if (i < length && IsQuote(tag[i])) ++i;
      continue;
    }
    if (!IsWord(tag[i])) {
      ++i;
      continue;
    }
    const int word = i;
    while (i < length && IsWord(tag[i])) ++i;
    // The '=' must follow the word directly, so an attribute without a value is never reported as
    // found.
    const bool assigned = i < length && tag[i] == '=';
    if (assigned && i - word == nameLength && SameName(tag + word, name, nameLength)) {
      ++i;
      const CharSet* ends = &MarkupValueEndSet;
      if (i < length && IsQuote(tag[i])) {
        ++i;
        ends = &MarkupQuoteEndSet;
      }
      const int value = i;
      i += FindInSetN(tag + i, ends, length - i);
      if (valueLength) *valueLength = i - value;
      while (i < length && tag[i] != '>') ++i;
      if (tagEnd) *tagEnd = i;
      return value;
    }
    // Another attribute's value is passed over as a token, so that a word and '=' inside it are
    // not taken for the attribute sought.
    if (assigned) {
      ++i;
      i += TokenLen(tag + i, length - i);
    }
  }
  if (valueLength) *valueLength = 0;
  if (tagEnd) *tagEnd = i < length ? i + 1 : length;
  return -1;
}

template <class Ch>
int GetAttrT(const Ch* tag, int length, Ch* dest, int size, const Ch* name) {
  int valueLength = 0;
  const int value = FindAttrT(tag, length, name, &valueLength, nullptr);
  if (value < 0) {
    // A missing attribute reads as an empty string; with no room in dest nothing is written.
    if (size > 0) dest[0] = 0;
    return 0;
  }
  return Decode(tag + value, valueLength, dest, size);
}

template <class Ch>
class TagScanner {
 public:
  TagScanner(const Ch* text, int length, const Ch* name, int nameLength, DWORD flags)
      : text_(text), length_(length), name_(name), nameLength_(nameLength), flags_(flags) {}

  // The first tag that is the result; -1 with *reached the position where the scan ended.
  int Find(int* tagEnd, int* contentEnd) {
    const bool closingSought = flags_ & TAG_CLOSING;
    const bool nested = closingSought && (flags_ & TAG_NESTED);
    const bool wantsOut = tagEnd != nullptr || contentEnd != nullptr;
    // For nested closing tags, 0 means the text starts after the opening tag, -1 that it starts at
    // it. In <b><b></b></b> the count goes from -1 to 0, 1 and back to 0, so the second </b> is
    // the result.
    int depth = (flags_ & TAG_INSIDE) ? -1 : 0;
    int i = 0;
    for (;;) {
      while (i < length_ && text_[i] != '<') {
        if (text_[i] == 0 && NulEnds()) return NotFound(i, tagEnd);
        ++i;
      }
      if (i >= length_) return NotFound(i, tagEnd);
      const int start = i;
      const bool closing = start + 1 < length_ && text_[start + 1] == '/';
      const int nameStart = start + 1 + (closing ? 1 : 0);
      if ((closing && !(flags_ & (TAG_CLOSING | TAG_NESTED))) || !NameAt(nameStart)) {
        // The rest of an unwanted tag is skipped as a whole, so a '<' in its quoted values cannot
        // start a match.
        const int next = SkipTag(start + 1);
        // Undoes SkipTag's encoding: a stop at 12 comes back as -13 and gives 12 again. The offset
        // of one keeps a stop at 0 negative.
        if (next < 0) return NotFound(-next - 1, tagEnd);
        i = next;
        continue;
      }
      bool result;
      if (!closingSought) {
        result = !closing;
      } else if (!nested) {
        result = closing;
      } else {
        result = closing && depth <= 0;
      }
      // Only the result itself may be returned without looking for its '>'.
      if (result && !wantsOut) return start;
      const int next = SkipTag(nameStart + nameLength_);
      if (next < 0) return NotFound(-next - 1, tagEnd);
      // The name has at least one unit, so next - 2 is never before its last one. For <br/> next
      // is 5 and unit 3 is the '/'.
      const bool selfClosing = text_[next - 2] == '/';
      if (!result) {
        if (nested && closing) --depth;
        if (nested && !closing && !selfClosing) ++depth;
        i = next;
        continue;
      }
      if (tagEnd) *tagEnd = next;
      if (contentEnd) *contentEnd = ContentEnd(start, next, closing, selfClosing);
      return start;
    }
  }

 private:
  bool NulEnds() const { return flags_ & TAG_FIND_NUL_ENDS; }

  // Leaves the caller's content end untouched.
  int NotFound(int reached, int* tagEnd) const {
    if (tagEnd) *tagEnd = reached;
    return -1;
  }

  bool NameAt(int at) const {
    // The strict compare demands a unit after the name: it is read next to keep <b from matching
    // <br, and a name at the very end of the text is no match.
    return at + nameLength_ < length_ && SameName(text_ + at, name_, nameLength_) &&
           !IsNameChar(text_[at + nameLength_]);
  }

  // The position after the '>' of the tag that goes on at from, quoted strings passed over
  // whole; -(position reached) - 1 when the text ends first.
  int SkipTag(int from) const {
    int i = from;
    while (i < length_) {
      const Ch c = text_[i];
      if (c == 0 && NulEnds()) return -i - 1;
      ++i;
      if (c == '>') return i;
      if (IsQuote(c)) {
        // Only the same kind of quote closes the string; an unclosed one runs on to the end of the
        // text and the tag counts as unfinished.
        while (i < length_ && text_[i] != c) {
          if (text_[i] == 0 && NulEnds()) return -i - 1;
          ++i;
        }
        if (i < length_) ++i;
      }
    }
    return -i - 1;
  }

  // Puts the position above a low byte with the tag length, capped at 255: position 5 and length 4
  // give 1284. The position must stay below 8388608 for the result to remain non-negative.
  int Packed(int position, int tagLength) const {
    if (!(flags_ & TAG_CONTENT_PACKED)) return position;
    const uint32_t length = tagLength > 255 ? 255u : static_cast<uint32_t>(tagLength);
    return static_cast<int>(static_cast<uint32_t>(position) * 256u + length);
  }

  int ContentEnd(int start, int end, bool closing, bool selfClosing) const {
    if (closing) return Packed(end, end - start);
    if (selfClosing) return Packed(end, 0);
    // The inner scan starts after the opening tag, so TAG_INSIDE is not passed on and its depth
    // starts at 0. In <b>hi</b> it starts at 3 and finds 2 and 6, which become 5 and 9 here. It
    // asks for no content end, so it never recurses further.
    TagScanner inner(text_ + end, length_ - end, name_, nameLength_,
                     TAG_CLOSING | (flags_ & (TAG_FIND_NUL_ENDS | TAG_NESTED)));
    int innerEnd = 0;
    const int found = inner.Find(&innerEnd, nullptr);
    // Without a closing tag the content reaches to where the scan stopped, and length 0 tells that
    // no tag ended it.
    if (found < 0) return Packed(end + innerEnd, 0);
    const int closeStart = end + found;
    const int closeEnd = end + innerEnd;
    return Packed((flags_ & TAG_CONTENT_START) ? closeStart : closeEnd, closeEnd - closeStart);
  }

  const Ch* text_;
  int length_;
  const Ch* name_;
  int nameLength_;
  DWORD flags_;
};

template <class Ch>
int TagFindT(const Ch* text, int length, const Ch* name, int* tagEnd, int* contentEnd,
             DWORD flags) {
  // A length in the flags allows a name that is followed by other text; 0 means the name is
  // measured.
  int nameLength = static_cast<int>(flags & TAG_NAME_LENGTH);
  if (nameLength == 0) nameLength = UnitLength(name);
  if (nameLength == 0) {
    if (tagEnd) *tagEnd = 0;
    return -1;
  }
  return TagScanner<Ch>(text, length, name, nameLength, flags).Find(tagEnd, contentEnd);
}

}  // namespace

// constinit guarantees that the sets are built at compile time, before any run-time initializer
// could use them.
constinit const CharSet MarkupQuoteEndSet = CharSetFromList("\"'<>");
constinit const CharSet MarkupValueEndSet = MakeValueEndSet();

// In both widths positions and lengths count units, not bytes.
int TagLenA(int length, const char* text, DWORD flags) {
  return TagLenT(length, text, flags);
}
int TagLenW(int length, const WCHAR* text, DWORD flags) {
  return TagLenT(length, text, flags);
}
int TagFindAttrA(const char* tag, int length, const char* name, int* valueLength, int* tagEnd) {
  return FindAttrT(tag, length, name, valueLength, tagEnd);
}
int TagFindAttrW(const WCHAR* tag, int length, const WCHAR* name, int* valueLength, int* tagEnd) {
  return FindAttrT(tag, length, name, valueLength, tagEnd);
}
int TagGetAttrA(const char* tag, int length, char* dest, int size, const char* name) {
  return GetAttrT(tag, length, dest, size, name);
}
int TagGetAttrW(const WCHAR* tag, int length, WCHAR* dest, int size, const WCHAR* name) {
  return GetAttrT(tag, length, dest, size, name);
}
// Either out pointer may be null; asking for one makes a tag without its '>' count as not found.
int TagFindA(const char* text, int length, const char* name, int* tagEnd, int* contentEnd,
             DWORD flags) {
  return TagFindT(text, length, name, tagEnd, contentEnd, flags);
}
int TagFindW(const WCHAR* text, int length, const WCHAR* name, int* tagEnd, int* contentEnd,
             DWORD flags) {
  return TagFindT(text, length, name, tagEnd, contentEnd, flags);
}
