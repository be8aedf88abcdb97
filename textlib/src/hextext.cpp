// Hexadecimal text, masked byte patterns and dump lines, each written once over the unit type.
// The dump line pads a short line's hex column to the length the same writer gives a full line,
// so the text columns of all lines of a dump start at one place whatever the flags.
#include "textlib/hextext.h"

#include <cstdint>

#include "numchar.h"
#include "textlib/inttext.h"

namespace {

using textlib_detail::DigitOf;
using textlib_detail::IsHexDigitChar;
using textlib_detail::Unit;

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsBlankOrTab(unsigned u) {
  return u == ' ' || u == '\t';
}

// MemToHex over a sink that may be null, so the same code also measures.
template <class Ch>
int WriteHex(const unsigned char* data, Ch* out, int count, uint32_t flags) {
  const int group = static_cast<int>(flags & 0xFF);
  const unsigned separator = (flags >> 8) & 0xFF;
  // Two flag bits select a unit of 1, 2, 4 or 8 bytes. The separator goes between units, while
  // group counts single bytes.
  const int unit = 1 << ((flags >> 25) & 3);
  int n = 0;
  auto put = [&](unsigned c) {
    if (out) out[n] = static_cast<Ch>(c);
    ++n;
  };
  if (flags & HEX_COLON_FIRST) put(':');
  for (int i = 0; i < count; ++i) {
    int index = i;
    if (flags & HEX_REVERSE) {
      // Without a separator the whole block is reversed as one number. With one, the units keep
      // their order and only the bytes inside each are reversed. For unit 4 and count 6 the
      // indexes run 3 2 1 0, then 5 4, because end is clipped to count for the short last unit.
      if (separator == 0) {
        index = count - 1 - i;
      } else {
        const int start = i / unit * unit;
        const int end = start + unit < count ? start + unit : count;
        index = end - 1 - (i - start);
      }
    }
    // Null data reads as zeros, so a measuring call needs neither input nor output.
    const unsigned b = data ? data[index] : 0;
    put(static_cast<unsigned char>(kHexDigits[b >> 4]));
    put(static_cast<unsigned char>(kHexDigits[b & 15]));
    const int k = i + 1;
    const bool groupEnd = group > 0 && k % group == 0;
    // A unit cut short by count gets no separator after it. HEX_NO_LAST_SEPARATOR drops only the
    // separator after the final byte; a group blank due there is still written.
    const bool withSeparator =
        separator != 0 && k % unit == 0 && !(k == count && (flags & HEX_NO_LAST_SEPARATOR));
    if (groupEnd) {
      if (withSeparator) put((flags & HEX_BLANK_FOR_SEPARATOR) ? ' ' : separator);
      put(' ');
    } else if (withSeparator) {
      put(separator);
    }
  }
  // The terminator is not included in the returned length, so the buffer needs one unit more than
  // that.
  if ((flags & HEX_TERMINATE) && out) out[n] = 0;
  return n;
}

// Reads bytes until the maximum is reached or an item is neither a hex digit nor an allowed quoted
// string. Returns the bytes read from the text, not counting filled ones.
template <class Ch>
int HexToMem(void* buf, uint32_t flags, const Ch* t, int* used) {
  unsigned char* out = static_cast<unsigned char*>(buf);
  const bool fill = (flags & HEXIN_FILL) != 0;
  // With HEXIN_FILL, bits 20 to 27 carry the fill byte, so the maximum shrinks to the low 16 bits.
  // Otherwise those upper bits belong to the maximum as well.
  const uint32_t maximum = fill ? (flags & 0xFFFF) : (flags & 0x0FF0FFFF);
  int pos = 0;
  while (IsBlankOrTab(Unit(t[pos]))) ++pos;
  if (Unit(t[pos]) == ':' && !(flags & HEXIN_KEEP_COLON)) ++pos;
  // pos is where the next item is looked for, and end is what gets reported in used. Both move
  // only after an item has been accepted, so in "12:xy" with HEXIN_COLON the scan stops with used
  // at 2, before the colon.
  int end = pos;
  uint32_t count = 0;
  auto skipBlanks = [&](int p) {
    while (IsBlankOrTab(Unit(t[p]))) ++p;
    return p;
  };
  while (count < maximum) {
    int p = skipBlanks(pos);
    // A separator is accepted only after at least one byte, and just one between two items.
    if (count > 0) {
      const unsigned c = Unit(t[p]);
      if ((c == ':' && (flags & HEXIN_COLON)) || (c == '-' && (flags & HEXIN_DASH)) ||
          (c == '.' && (flags & HEXIN_DOT)) || (c == ',' && (flags & HEXIN_COMMA)))
        p = skipBlanks(p + 1);
    }
    const unsigned c = Unit(t[p]);
    if (c == '"' && (flags & HEXIN_STRINGS)) {
      ++p;
      // A string also ends at the text's terminator, which is not consumed. Each character yields
      // one byte, so wide characters keep only their low 8 bits.
      while (Unit(t[p]) != 0 && Unit(t[p]) != '"' && count < maximum)
        out[count++] = static_cast<unsigned char>(Unit(t[p++]));
      if (Unit(t[p]) == '"') ++p;
    } else if (IsHexDigitChar(c)) {
      unsigned value = DigitOf(c);
      ++p;
      // A digit without a partner is a whole byte: "ABC" gives AB 0C, and "1 2" gives 01 02.
      if (IsHexDigitChar(Unit(t[p]))) value = value * 16 + DigitOf(Unit(t[p++]));
      out[count++] = static_cast<unsigned char>(value);
    } else {
      break;
    }
    pos = p;
    end = skipBlanks(p);
  }
  if (used) *used = end;
  if (fill) {
    const unsigned char fillByte = static_cast<unsigned char>(flags >> 20);
    for (uint32_t k = count; k < maximum; ++k) out[k] = fillByte;
  }
  return static_cast<int>(count);
}

// Fills two parallel arrays, where a set mask bit means that the value bit is known. Digits
// collect in value and mask until 8 bits are there; a blank, a quote or the end of the scan closes
// a shorter byte through finish.
template <class Ch>
int HexMaskToMem(void* values, void* masks, uint32_t flags, const Ch* t, int* used) {
  unsigned char* v = static_cast<unsigned char*>(values);
  unsigned char* m = static_cast<unsigned char*>(masks);
  const uint32_t maximum = flags & 0x0FFFFFFF;
  uint32_t count = 0;
  unsigned value = 0, mask = 0;
  int bits = 0;
  bool binary = false;
  auto store = [&](unsigned sv, unsigned sm) {
    if (count >= maximum) return;
    v[count] = static_cast<unsigned char>(sv);
    m[count] = static_cast<unsigned char>(sm);
    ++count;
  };
  // An unfinished byte: its missing high bits are known zeros.
  auto finish = [&] {
    // A lone "A" is stored as value 0A with mask FF, and a lone "?" as value 00 with mask F0.
    if (bits > 0) store(value, (mask | (0xFFu << bits)) & 0xFF);
    bits = 0;
    value = mask = 0;
  };
  int pos = 0;
  while (count < maximum) {
    const unsigned c = Unit(t[pos]);
    if (IsBlankOrTab(c)) {
      finish();
      binary = false;
      ++pos;
      continue;
    }
    if (c == '"' && (flags & HEXIN_STRINGS)) {
      finish();
      ++pos;
      while (Unit(t[pos]) != 0 && Unit(t[pos]) != '"' && count < maximum) {
        const unsigned s = Unit(t[pos++]);
        // Inside a string a question mark stands for a wholly unknown byte, not for the character
        // itself.
        if (s == '?') {
          store(0, 0);
        } else {
          store(s, 0xFF);
        }
      }
      if (Unit(t[pos]) == '"') ++pos;
      continue;
    }
    // The marker switches to binary digits without closing the pending byte, so "A#0101" gives A5.
    // Binary mode lasts across bytes until the next blank.
    if (c == '#' || c == ':') {
      binary = true;
      ++pos;
      continue;
    }
    if (binary) {
      if (c != '0' && c != '1' && c != '?') break;
      value = value << 1 | (c == '1');
      mask = mask << 1 | (c != '?');
      bits += 1;
    } else {
      if (c != '?' && !IsHexDigitChar(c)) break;
      value = value << 4 | (c == '?' ? 0 : DigitOf(c));
      mask = mask << 4 | (c == '?' ? 0 : 0xF);
      bits += 4;
    }
    ++pos;
    // Going back from binary to hex takes a blank, which empties the byte first, so bits lands on
    // exactly 8 here and no digit straddles two bytes.
    if (bits >= 8) {
      store(value & 0xFF, mask & 0xFF);
      bits = 0;
      value = mask = 0;
    }
  }
  finish();
  if (used) *used = pos;
  return static_cast<int>(count);
}

// Writes only whole bytes: when the next one does not fit, the loop stops. Unlike WriteHex, it
// puts the separator after each byte, and HEX_REVERSE reverses the whole block even with a
// separator.
template <class Ch>
int MemMaskToHex(Ch* dst, int size, const void* values, const void* masks, int count,
                 uint32_t flags) {
  if (size <= 0) return 0;
  const unsigned char* v = static_cast<const unsigned char*>(values);
  const unsigned char* m = static_cast<const unsigned char*>(masks);
  // Holding back one unit here guarantees that the terminator fits at dst[n].
  const int room = (flags & HEX_TERMINATE) ? size - 1 : size;
  const int group = static_cast<int>(flags & 0xFF);
  const unsigned separator = (flags >> 8) & 0xFF;
  int n = 0;
  auto fits = [&](int k) { return n + k <= room; };
  if ((flags & HEX_COLON_FIRST) && fits(1)) dst[n++] = ':';
  int lastByteEnd = n;
  for (int i = 0; i < count; ++i) {
    const int index = (flags & HEX_REVERSE) ? count - 1 - i : i;
    const unsigned value = v[index], mask = m[index];
    if (mask == 0xFF || mask == 0xF0 || mask == 0x0F || mask == 0) {
      if (!fits(2)) break;
      dst[n++] = static_cast<Ch>((mask & 0xF0) ? kHexDigits[value >> 4] : '?');
      dst[n++] = static_cast<Ch>((mask & 0x0F) ? kHexDigits[value & 15] : '?');
    } else {
      if (!fits(9)) break;
      dst[n++] = static_cast<Ch>((flags & MASKHEX_COLON_BINARY) ? ':' : '#');
      for (int bit = 7; bit >= 0; --bit)
        dst[n++] = static_cast<Ch>(!((mask >> bit) & 1) ? '?' : ((value >> bit) & 1) ? '1' : '0');
    }
    lastByteEnd = n;
    if (separator != 0) {
      if (!fits(1)) break;
      dst[n++] = static_cast<Ch>(separator);
    }
    if (group > 0 && (i + 1) % group == 0) {
      if (!fits(1)) break;
      dst[n++] = ' ';
    }
  }
  // Cuts off the separator and group blank that followed the last complete byte, including when
  // the loop stopped early for lack of room.
  if (flags & MASKHEX_TRIM) n = lastByteEnd;
  if (flags & HEX_TERMINATE) dst[n] = 0;
  return n;
}

// The two overloads let HexDumpLine call one name for either character type.
int AddressText(char* out, uint64_t value, uint32_t type) {
  return Int64ToStrA(static_cast<int64_t>(value), out, type);
}
int AddressText(WCHAR* out, uint64_t value, uint32_t type) {
  return Int64ToStrW(static_cast<int64_t>(value), out, type);
}

// Builds address, hex column and text column in dst, which must be large enough since no size is
// passed. Returns the length without the terminator.
template <class Ch>
int HexDumpLine(Ch* dst, uint64_t address, const void* data, int length, int width,
                uint32_t flags) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (width < 0) width = 0;
  const int shown = length < 0 ? 0 : length < width ? length : width;
  Ch* p = dst;
  const int hexDigits = static_cast<int>((flags >> 8) & 0xF);
  if (hexDigits > 0)
    p += AddressText(p, address, ITS_RADIX | 16 | ITS_MAX_DIGITS | ItsDigits(hexDigits));
  if (flags & DUMP_H) *p++ = 'h';
  if (flags & DUMP_TAB) *p++ = '\t';
  if (flags & DUMP_BLANK) *p++ = ' ';
  // The tab and blank flags also bring in the decimal address; DUMP_DECIMAL adds parentheses
  // around it.
  if (flags & (DUMP_TAB | DUMP_BLANK | DUMP_DECIMAL)) {
    const int decimalDigits = static_cast<int>(flags >> 28);
    if (flags & DUMP_DECIMAL) *p++ = '(';
    p += AddressText(p, address,
                     ITS_UNSIGNED | (decimalDigits ? ITS_MAX_DIGITS | ItsDigits(decimalDigits) : 0));
    if (flags & DUMP_DECIMAL) *p++ = ')';
  }
  const Ch fillChar = (flags & DUMP_TAB_FILL) ? '\t' : ' ';
  for (unsigned k = (flags >> 16) & 0xF; k > 0; --k) *p++ = fillChar;

  const int group = static_cast<int>(flags & 0x3F);
  const int unit = 1 << ((flags >> 25) & 3);
  const bool byteBlanks = (flags & DUMP_BYTE_BLANKS) != 0;
  // The unit bits sit at the same place in both flag sets and are passed through unshifted.
  const uint32_t hexFlags = static_cast<uint32_t>(group) | (flags & 0x06000000) |
                            ((flags & DUMP_REVERSE) ? HEX_REVERSE : 0) |
                            (byteBlanks ? HexSeparator(' ') : 0);
  // A full line may write up to two blanks beyond column. They are overwritten by what follows,
  // but dst needs room for them.
  const int written = WriteHex(bytes, p, shown, hexFlags);
  // A full line ends in the blank after its last unit and its group blank; neither is kept.
  int column = 0;
  if (width > 0) {
    // Measures a full line. With 16 bytes, groups of 8 and blanks after single bytes, it is 48 + 2
    // = 50 units, less the two final blanks, so 48. A 3-byte line writes 9 and is padded from
    // there.
    column = WriteHex<Ch>(nullptr, nullptr, width, hexFlags);
    if (byteBlanks && width % unit == 0) --column;
    if (group > 0 && width % group == 0) --column;
  }
  for (int k = written; k < column; ++k) p[k] = ' ';
  p += column;

  for (unsigned k = (flags >> 20) & 0xF; k > 0; --k) *p++ = fillChar;
  if (!(flags & DUMP_NO_TEXT)) {
    // Only control codes below 32 become dots; bytes from 127 up are copied as they are.
    for (int k = 0; k < shown; ++k) *p++ = static_cast<Ch>(bytes[k] >= 32 ? bytes[k] : '.');
    for (int k = shown; k < width; ++k) *p++ = ' ';
  }
  *p = 0;
  return static_cast<int>(p - dst);
}

}  // namespace

// A null buf makes this return the length without writing anything.
int MemToHexA(const void* data, char* buf, int count, uint32_t flags) {
  return WriteHex(static_cast<const unsigned char*>(data), buf, count, flags);
}
int MemToHexW(const void* data, WCHAR* buf, int count, uint32_t flags) {
  return WriteHex(static_cast<const unsigned char*>(data), buf, count, flags);
}
int HexToMemA(void* buf, uint32_t maximumAndFlags, const char* text, int* used) {
  return HexToMem(buf, maximumAndFlags, text, used);
}
int HexToMemW(void* buf, uint32_t maximumAndFlags, const WCHAR* text, int* used) {
  return HexToMem(buf, maximumAndFlags, text, used);
}
int HexMaskToMemA(void* values, void* masks, uint32_t maximumAndFlags, const char* text,
                  int* used) {
  return HexMaskToMem(values, masks, maximumAndFlags, text, used);
}
int HexMaskToMemW(void* values, void* masks, uint32_t maximumAndFlags, const WCHAR* text,
                  int* used) {
  return HexMaskToMem(values, masks, maximumAndFlags, text, used);
}
int MemMaskToHexA(char* dst, int size, const void* values, const void* masks, int count,
                  uint32_t flags) {
  return MemMaskToHex(dst, size, values, masks, count, flags);
}
int MemMaskToHexW(WCHAR* dst, int size, const void* values, const void* masks, int count,
                  uint32_t flags) {
  return MemMaskToHex(dst, size, values, masks, count, flags);
}
int HexDumpLineA(char* dst, uint64_t address, const void* data, int length, int width,
                 uint32_t flags) {
  return HexDumpLine(dst, address, data, length, width, flags);
}
int HexDumpLineW(WCHAR* dst, uint64_t address, const void* data, int length, int width,
                 uint32_t flags) {
  return HexDumpLine(dst, address, data, length, width, flags);
}
