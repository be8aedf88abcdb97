// The printf engine behind every formatting front-end: parses the format, fetches arguments
// (in order or by position), runs the converters into a stack buffer and hands the output to
// the sink. One template serves the 8-bit and the 16-bit engine.
#include "textlib/format_engine.h"

#include <cstring>

#include "textlib/format_convert.h"

namespace {

constexpr int32_t kBufferSize = 2248;
// Run flushes at this mark before the next item, so a conversion starts with at most 1123 pending
// chars and finds at least 1125 free. The converters write straight into the buffer and rely on
// that room: a grouped number or a hex dump can take 1024 chars.
constexpr int32_t kFlushAt = 1124;   // pending chars that are passed on before the next item
constexpr int32_t kDirectRun = 128;  // longer literal runs bypass the buffer
constexpr int32_t kPadPiece = 256;   // padding reaches the sink in pieces of this size
constexpr int32_t kSlotCount = 12;
constexpr int64_t kMaxWidth = 0x7FFFFFFF;

// The C type an argument travels as; on x86-64 a double comes from another register area than
// the integers and pointers, so every fetch must name the type.
enum ArgType : uint8_t { ARG_NONE, ARG_INT32, ARG_INT64, ARG_PTR, ARG_DOUBLE };

enum Length : uint8_t { LEN_NONE, LEN_HH, LEN_H, LEN_L, LEN_LL, LEN_32, LEN_64 };

FormatArgSize SizeOf(Length len) {
  switch (len) {
    case LEN_HH:
      return FMT_SIZE_8;
    case LEN_H:
      return FMT_SIZE_16;
    // An 'l' means 32 bits here, whatever the size of long on the platform; Is64 and ValueType
    // follow the same rule.
    case LEN_L:
    case LEN_32:
      return FMT_SIZE_32;
    case LEN_LL:
    case LEN_64:
      return FMT_SIZE_64;
    default:
      return FMT_SIZE_DEFAULT;
  }
}

// Makes the comparisons unsigned: a plain char of 0x80 or above may be negative, and the tests for
// c >= 0x80 would miss it.
template <typename C>
unsigned Unit(C c) {
  if constexpr (sizeof(C) == 1) {
    return static_cast<unsigned char>(c);
  } else {
    return static_cast<uint16_t>(c);
  }
}

// The first '%' or terminator at or after p.
const char* NextPercent(const char* p) {
  return strchrnul(p, '%');
}
const WCHAR* NextPercent(const WCHAR* p) {
  while (*p && *p != '%') ++p;
  return p;
}

template <typename C>
struct PadChars {
  C blanks[kPadPiece];
  C zeros[kPadPiece];
  constexpr PadChars() : blanks(), zeros() {
    for (int i = 0; i < kPadPiece; ++i) {
      blanks[i] = ' ';
      zeros[i] = '0';
    }
  }
};
template <typename C>
constexpr PadChars<C> kPad{};

// Everything the parser learns about one conversion.
template <typename C>
struct Conversion {
  FormatSpec layout;
  int position = 0;  // 1-12 under '@', else 0
  Length length = LEN_NONE;
  bool starWidth = false;
  bool starPrecision = false;
  C conv = 0;
  const C* next = nullptr;  // the char after the conversion (or the char to read again)
  bool valid = false;       // conv is a conversion char
  bool stop = false;        // a byte of 0x80 or above ended the format
};

// Also decides whether the char is consumed: one that is not listed here is read again as text.
bool IsConversionChar(unsigned c) {
  switch (c) {
    case 'c':
    case 'C':
    case 's':
    case 'S':
    case 'd':
    case 'i':
    case 'D':
    case 'u':
    case 'U':
    case 'o':
    case 'b':
    case 'B':
    case 'x':
    case 'X':
    case 'p':
    case 'n':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
    case 'm':
    case 'M':
    case 'k':
    case 'K':
      return true;
    default:
      return false;
  }
}

bool Is64(Length len) {
  return len == LEN_LL || len == LEN_64;
}

// The type the value of a conversion travels as.
ArgType ValueType(unsigned conv, Length len) {
  switch (conv) {
    case 's':
    case 'S':
    case 'n':
    case 'm':
    case 'M':
      return ARG_PTR;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return ARG_DOUBLE;
    case 'd':
    case 'i':
    case 'D':
    case 'u':
    case 'U':
    case 'o':
    case 'b':
    case 'B':
    case 'x':
    case 'X':
    case 'k':
    case 'K':
      return Is64(len) ? ARG_INT64 : ARG_INT32;
    default:
      return ARG_INT32;  // 'c', 'C', 'p'
  }
}

// Reads the flags, width, precision, length and conversion char of the conversion whose '%' is
// at f. Star arguments are only noted here.
template <typename C>
void ParseConversion(const C* f, Conversion<C>& cv) {
  const C* p = f + 1;
  FormatSpec& s = cv.layout;
  for (;;) {
    const unsigned c = Unit(*p);
    if (c == '-') {
      s.flags |= FMT_LEFT;
    } else if (c == '0') {
      s.flags |= FMT_ZERO_SEEN;
    } else if (c == '+') {
      s.flags |= FMT_PLUS | FMT_SIGN;
    } else if (c == ' ') {
      s.flags |= FMT_BLANK | FMT_SIGN;
    } else if (c == '#') {
      s.flags |= FMT_ALT;
    } else if (c == '~') {
      s.flags |= FMT_DROP;
    } else if (c == '@') {
      // "%@Cd" names argument 3. With a char outside A-L the position stays 0, the '@' alone is
      // skipped and parsing goes on at that char.
      const unsigned n = Unit(p[1]);
      if (n >= 'A' && n <= 'L') {
        cv.position = static_cast<int>(n - 'A') + 1;
        ++p;
      }
    } else {
      break;
    }
    ++p;
  }
  // Worked out after the loop, so the order of '-' and '0' does not matter: '-' cancels zero
  // padding. FMT_ZERO_SEEN stays set, since dumps, time stamps and strings read it as a modifier.
  if ((s.flags & FMT_ZERO_SEEN) && !(s.flags & FMT_LEFT)) s.flags |= FMT_ZERO_PAD;
  s.signChar = (s.flags & FMT_PLUS) ? '+' : ((s.flags & FMT_BLANK) ? ' ' : 0);

  if (Unit(*p) == '*') {
    cv.starWidth = true;
    s.flags |= FMT_WIDTH;
    ++p;
  } else if (Unit(*p) >= '0' && Unit(*p) <= '9') {
    int64_t w = 0;
    while (Unit(*p) >= '0' && Unit(*p) <= '9') {
      w = w * 10 + (Unit(*p) - '0');
      // Clamping at each step keeps w * 10 well inside 64 bits, however many digits the format
      // holds.
      if (w > kMaxWidth) w = kMaxWidth;
      ++p;
    }
    s.width = static_cast<int32_t>(w);
    s.flags |= FMT_WIDTH;
  }
  if (Unit(*p) == '.') {
    ++p;
    s.flags |= FMT_PRECISION;
    if (Unit(*p) == '*') {
      cv.starPrecision = true;
      ++p;
    } else {
      int64_t v = 0;
      while (Unit(*p) >= '0' && Unit(*p) <= '9') {
        v = v * 10 + (Unit(*p) - '0');
        if (v > kMaxWidth) v = kMaxWidth;
        ++p;
      }
      s.precision = static_cast<int32_t>(v);
    }
  }
  // next stays null on this path, so callers have to test stop before they use it.
  if (Unit(*p) >= 0x80) {
    cv.stop = true;
    return;
  }
  switch (Unit(*p)) {
    case 'h':
      if (Unit(p[1]) == 'h') {
        cv.length = LEN_HH;
        ++p;
      } else {
        cv.length = LEN_H;
      }
      ++p;
      break;
    case 'l':
      if (Unit(p[1]) == 'l') {
        cv.length = LEN_LL;
        ++p;
      } else {
        cv.length = LEN_L;
      }
      ++p;
      break;
    case 'L':
    case 'j':
    case 't':
    case 'w':
    case 'z':
      cv.length = LEN_32;
      ++p;
      break;
    case 'q':
      cv.length = LEN_64;
      ++p;
      break;
    case 'I':
      // p[2] is looked at only after p[1] matched, so the look-ahead cannot pass the terminator.
      if (Unit(p[1]) == '6' && Unit(p[2]) == '4') {
        cv.length = LEN_64;
        p += 3;
      } else if (Unit(p[1]) == '3' && Unit(p[2]) == '2') {
        cv.length = LEN_32;
        p += 3;
      } else {
        cv.length = LEN_32;
        ++p;
      }
      break;
    default:
      break;
  }
  s.size = SizeOf(cv.length);
  if (Unit(*p) >= 0x80) {
    cv.stop = true;
    return;
  }
  cv.conv = *p;
  cv.valid = IsConversionChar(Unit(*p));
  // An invalid char is not skipped. It may be the terminator, and stepping over it would run past
  // the end of the format.
  cv.next = cv.valid ? p + 1 : p;
}

// One object serves a single Run. Literals and converted texts collect in buffer_, and Justify
// pads them and moves pending_ forward. Whatever goes to the sink directly must be preceded by the
// pending chars, or the output changes order. Arguments are read from args_ strictly left to
// right, and the first twelve are kept in slots_ so that '@' can name them out of order or again.
template <typename C>
class Engine {
 public:
  using Sink = int32_t (*)(void*, const C*, int32_t);

  Engine(void* context, Sink sink) : context_(context), sink_(sink) {}

  int32_t Run(const C* format, va_list args);

 private:
  // Output.
  void Pass(const C* chars, int64_t count);
  void FlushPending(bool always);
  void PadOut(bool zeros, int64_t count);
  // For strings, whose length has no bound; the converters rely on the room that Run has left
  // instead.
  void Put(C c) {
    if (pending_ == kBufferSize) FlushPending(false);
    buffer_[pending_++] = c;
  }
  void Justify(int32_t start, int32_t length, int32_t prefix, const FormatSpec& layout,
               bool zerosAllowed);

  // Arguments.
  uint64_t ReadList(ArgType type);
  uint64_t TakeInOrder(ArgType type);
  uint64_t SlotValue(int i, ArgType wanted) const;
  uint64_t Take(const Conversion<C>& cv, ArgType type, const C* start);
  void FillSlots(const C* from);

  // Conversions.
  const C* Convert(const C* f);
  void Integer(const Conversion<C>& cv, uint64_t raw);
  void Char(const Conversion<C>& cv, uint32_t value);
  template <typename S>
  void String(const Conversion<C>& cv, const S* text);

  void* context_;
  Sink sink_;
  // Sum of what the sink reports as taken, not of what was offered. 64 bits let it pass the int32
  // range before Run clamps the result.
  int64_t total_ = 0;
  int32_t pending_ = 0;
  va_list args_;
  uint64_t slots_[kSlotCount] = {};
  ArgType slotTypes_[kSlotCount] = {};
  // Number of leading slots read from args_. Below twelve it is also the position reached in the
  // list, which TakeInOrder and FillSlots must keep true.
  int filled_ = 0;
  // Number of arguments taken by conversions without '@', stars included.
  int inOrder_ = 0;
  C buffer_[kBufferSize];
};

template <typename C>
void Engine<C>::Pass(const C* chars, int64_t count) {
  do {
    // The sink takes an int32 count, so longer runs go in pieces of 2^30. The loop body runs at
    // least once, so a count of 0 still reaches the sink.
    const int32_t piece = count > (1 << 30) ? (1 << 30) : static_cast<int32_t>(count);
    total_ += sink_(context_, chars, piece);
    chars += piece;
    count -= piece;
  } while (count > 0);
}

template <typename C>
void Engine<C>::FlushPending(bool always) {
  if (pending_ > 0 || always) total_ += sink_(context_, buffer_, pending_);
  pending_ = 0;
}

template <typename C>
void Engine<C>::PadOut(bool zeros, int64_t count) {
  const C* pad = zeros ? kPad<C>.zeros : kPad<C>.blanks;
  // A sink that takes nothing more (a full bounded buffer) ends the padding: a field width can
  // reach two thousand million, which would otherwise be offered piece by piece.
  while (count > 0) {
    const int32_t piece = count > kPadPiece ? kPadPiece : static_cast<int32_t>(count);
    const int32_t took = sink_(context_, pad, piece);
    total_ += took;
    if (took == 0) return;
    count -= piece;
  }
}

// The conversion's text stands at buffer_[start, start + length); prefix chars of it (sign and
// "0x") stay in front of zero padding.
template <typename C>
void Engine<C>::Justify(int32_t start, int32_t length, int32_t prefix, const FormatSpec& layout,
                        bool zerosAllowed) {
  // The text was written behind pending_ without moving it, so resetting the mark discards it. The
  // argument has been consumed all the same.
  if (layout.flags & FMT_DROP) {
    pending_ = start;
    return;
  }
  const int64_t width = (layout.flags & FMT_WIDTH) ? layout.width : 0;
  if (length >= width) {
    pending_ = start + length;
    return;
  }
  const int64_t pad = width - length;
  const bool left = layout.flags & FMT_LEFT;
  const bool zeros = !left && zerosAllowed && (layout.flags & FMT_ZERO_PAD);
  // Blanks go in front of the sign or "0x", so the prefix matters for zeros alone.
  if (!zeros) prefix = 0;
  C* text = buffer_ + start;
  if (start + width <= kBufferSize) {
    const int32_t p = static_cast<int32_t>(pad);
    if (left) {
      for (int32_t i = 0; i < p; ++i) text[length + i] = ' ';
    } else {
      // Opens a gap behind the prefix; source and target overlap, hence memmove. "-42" with width
      // 6 and zeros keeps its '-', moves "42" up three places and becomes "-00042".
      std::memmove(text + prefix + p, text + prefix, (length - prefix) * sizeof(C));
      for (int32_t i = 0; i < p; ++i) text[prefix + i] = zeros ? '0' : ' ';
    }
    pending_ = start + static_cast<int32_t>(width);
    return;
  }
  // The field does not fit behind the pending chars: they go first, then the field in order.
  if (start > 0) total_ += sink_(context_, buffer_, start);
  // text still lies in buffer_ behind the chars just sent, so nothing may be written there and
  // pending_ is reset after the whole field is out.
  if (left) {
    Pass(text, length);
    PadOut(false, pad);
  } else {
    if (prefix > 0) Pass(text, prefix);
    PadOut(zeros, pad);
    Pass(text + prefix, length - prefix);
  }
  pending_ = 0;
}

template <typename C>
uint64_t Engine<C>::ReadList(ArgType type) {
  switch (type) {
    case ARG_INT64:
      return static_cast<uint64_t>(va_arg(args_, long long));
    case ARG_PTR:
      return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(va_arg(args_, const void*)));
    case ARG_DOUBLE: {
      const double d = va_arg(args_, double);
      uint64_t bits;
      // Slots hold raw bits, so a double is copied bit for bit rather than converted; Convert
      // copies it back the same way.
      std::memcpy(&bits, &d, sizeof bits);
      return bits;
    }
    default:
      // Shorter integers arrive promoted to int. The value is sign-extended here and narrowed
      // again by the conversion that uses it.
      return static_cast<uint64_t>(static_cast<int64_t>(va_arg(args_, int)));
  }
}

// A slot read as one type and used as another gives its bits, except that a pointer is only
// taken from a slot read as a full 8-byte integer or pointer: a double's bits or a truncated
// int never become an address (the conversion then sees a null pointer).
template <typename C>
uint64_t Engine<C>::SlotValue(int i, ArgType wanted) const {
  if (wanted == ARG_PTR && slotTypes_[i] != ARG_PTR && slotTypes_[i] != ARG_INT64) return 0;
  return slots_[i];
}

template <typename C>
uint64_t Engine<C>::TakeInOrder(ArgType type) {
  uint64_t value;
  // FillSlots may have read ahead; the list is then past this argument and its value has to come
  // from the slot.
  if (inOrder_ < filled_) {
    value = SlotValue(inOrder_, type);
  } else {
    value = ReadList(type);
    // From the thirteenth argument on, values are returned without being kept.
    if (filled_ < kSlotCount) {
      slotTypes_[filled_] = type;
      slots_[filled_++] = value;
    }
  }
  ++inOrder_;
  return value;
}

// Combines what two conversions say about one argument: integers and pointers share one
// register class, where an 8-byte read is safe for every use; a clash with a double keeps the
// first use.
ArgType Merge(ArgType known, ArgType seen) {
  if (known == ARG_NONE) return seen;
  if (known == ARG_DOUBLE || seen == ARG_DOUBLE) return known;
  if (known == ARG_INT32 && seen == ARG_INT32) return ARG_INT32;
  // An int and a pointer give ARG_INT64, and so do two pointers; SlotValue accepts that type as an
  // address.
  return ARG_INT64;
}

// A conversion named an argument beyond the filled slots: learn the types of the arguments
// the rest of the format uses, then read the list up to the highest of them.
template <typename C>
void Engine<C>::FillSlots(const C* from) {
  ArgType types[kSlotCount] = {};
  int highest = 0;
  int order = inOrder_;
  auto note = [&](int number, ArgType type) {
    if (number < 1 || number > kSlotCount) return;
    types[number - 1] = Merge(types[number - 1], type);
    if (number > highest) highest = number;
  };
  const C* f = from;
  // This walk mirrors Run and Convert: it makes the same skips for "%%" and for bytes of 0x80 and
  // above, and counts width, precision and value in the same order. A difference would assign
  // types to the wrong arguments.
  while (*f) {
    if (Unit(*f) != '%') {
      ++f;
      continue;
    }
    const unsigned c = Unit(f[1]);
    if (c >= 0x80 || c == '%') {
      f += 2;
      continue;
    }
    if (c == 0) break;
    Conversion<C> cv;
    ParseConversion(f, cv);
    if (cv.stop) break;
    const ArgType type = ValueType(Unit(cv.conv), cv.length);
    if (cv.position) {
      if (cv.valid) note(cv.position, type);
    } else {
      if (cv.starWidth) note(++order, ARG_INT32);
      if (cv.starPrecision) note(++order, ARG_INT32);
      if (cv.valid) note(++order, type);
    }
    f = cv.next;
  }
  for (int i = filled_; i < highest; ++i) {
    // A gap that no conversion describes still has to be stepped over and is read as an int. A
    // format of just "%@Cd" reads arguments 1 and 2 this way before it gets to 3.
    slotTypes_[i] = types[i] == ARG_NONE ? ARG_INT32 : types[i];
    slots_[i] = ReadList(slotTypes_[i]);
  }
  if (highest > filled_) filled_ = highest;
}

template <typename C>
uint64_t Engine<C>::Take(const Conversion<C>& cv, ArgType type, const C* start) {
  if (!cv.position) return TakeInOrder(type);
  if (cv.position > filled_) FillSlots(start);
  // The slot can stay unfilled, for example when a star belongs to an invalid conversion char; the
  // value is then 0.
  return cv.position <= filled_ ? SlotValue(cv.position - 1, type) : 0;
}

template <typename C>
int32_t Engine<C>::Run(const C* format, va_list args) {
  if (!format || !*format) return 0;
  // The copy leaves the caller's list untouched; the break paths below still reach the va_end.
  va_copy(args_, args);
  const C* f = format;
  const C* stop = f;  // the next '%' or the terminator, found once per literal run
  while (*f) {
    if (pending_ >= kFlushAt) FlushPending(false);
    if (Unit(*f) != '%') {
      const C* run = f;
      if (f >= stop) stop = NextPercent(f);
      // Long runs are cut at 1124 chars, and stop stays valid for the next piece: 3000 chars go
      // out as 1124, 1124 and 752 after a single search.
      f = stop - f > kFlushAt ? f + kFlushAt : stop;
      const int32_t n = static_cast<int32_t>(f - run);
      if (n > kDirectRun || pending_ + n > kBufferSize) {
        FlushPending(true);
        Pass(run, n);
      } else {
        std::memcpy(buffer_ + pending_, run, n * sizeof(C));
        pending_ += n;
      }
      continue;
    }
    const unsigned c = Unit(f[1]);
    if (c >= 0x80) {
      f += 2;
    } else if (c == '%') {
      buffer_[pending_++] = '%';
      f += 2;
    } else if (c == 0) {
      break;
    } else {
      f = Convert(f);
      if (!f) break;
    }
  }
  FlushPending(false);
  va_end(args_);
  return total_ > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(total_);
}

template <typename C>
void Engine<C>::Integer(const Conversion<C>& cv, uint64_t raw) {
  FormatSpec layout = cv.layout;
  const unsigned conv = Unit(cv.conv);
  const bool isSigned = conv == 'd' || conv == 'i' || conv == 'D';
  const bool wide = Is64(cv.length);
  bool negative = false;
  uint64_t value;
  if (isSigned) {
    int64_t v;
    if (wide) {
      v = static_cast<int64_t>(raw);
    } else if (cv.length == LEN_HH) {
      v = static_cast<int8_t>(raw);
    } else if (cv.length == LEN_H) {
      v = static_cast<int16_t>(raw);
    } else {
      v = static_cast<int32_t>(raw);
    }
    negative = v < 0;
    // Negating as unsigned also works for the smallest int64, whose magnitude 2^63 has no signed
    // form.
    value = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  } else if (wide) {
    value = raw;
  } else if (cv.length == LEN_HH) {
    value = static_cast<uint8_t>(raw);
  } else if (cv.length == LEN_H) {
    value = static_cast<uint16_t>(raw);
  } else {
    value = static_cast<uint32_t>(raw);
  }
  // Prints the low 32 bits with 8 digits by default. With '#', 0x1A gives "0X0000001A"; a zero
  // value gets no prefix, and the zero padding to width 10 turns it into ten zeros.
  if (conv == 'p') {
    value = static_cast<uint32_t>(raw);
    if (!(layout.flags & FMT_PRECISION)) layout.precision = 8;
    layout.flags |= FMT_PRECISION;
    if (!(layout.flags & FMT_WIDTH) || layout.width < 8) layout.width = 8;
    layout.flags |= FMT_WIDTH;
    if (layout.flags & FMT_ALT) {
      if (layout.width < 10) layout.width = 10;
      if (!(layout.flags & FMT_LEFT)) layout.flags |= FMT_ZERO_PAD;
    }
  }

  const int32_t start = pending_;
  C* out = buffer_ + start;
  int32_t n = 0;
  if (isSigned) {
    if (negative) {
      out[n++] = '-';
    } else if ((layout.flags & FMT_SIGN) && layout.signChar) {
      out[n++] = static_cast<C>(layout.signChar);
    }
  }
  int32_t prefix = n;
  if ((layout.flags & FMT_ALT) && value != 0) {
    if (conv == 'x' || conv == 'X' || conv == 'p') {
      unsigned letter = conv == 'p' ? 'X' : conv;
      // Flips the ASCII case bit, so a sign flag turns "0x" into "0X" and the other way round.
      if (layout.flags & FMT_SIGN) letter ^= 0x20;
      out[n++] = '0';
      out[n++] = static_cast<C>(letter);
      prefix = n;
    } else if (conv == 'b' || conv == 'B') {
      out[n++] = '0';
      out[n++] = static_cast<C>(conv);
      prefix = n;
    }
  }
  C digits[64];
  int32_t nd;
  switch (conv) {
    case 'o':
      nd = FormatOctal64(value, digits);
      break;
    case 'b':
    case 'B':
      nd = FormatBinary64(value, digits);
      break;
    case 'x':
      nd = FormatHex64(value, digits, kFormatDigitsLower);
      break;
    case 'X':
    case 'p':
      nd = FormatHex64(value, digits, kFormatDigitsUpper);
      break;
    default:  // 32-bit division where the value allows it: much faster than 64-bit
      nd = value <= 0xFFFFFFFFu ? FormatDecimal32(static_cast<uint32_t>(value), digits)
                                : FormatDecimal64(value, digits);
      break;
  }
  if (conv == 'D' || conv == 'U') {
    for (int32_t i = 0; i < nd; ++i) out[n++] = digits[i];
    // For these two the precision is the number of decimals: 12345 with ".2" becomes "123.45". The
    // grouping has already done the zero padding, which is why Justify may add blanks but no
    // zeros.
    const int32_t decimals = (layout.flags & FMT_PRECISION) ? layout.precision : 0;
    n = InsertDigitGrouping(n, out, layout, decimals);
    Justify(start, n, 0, layout, false);
    return;
  }
  // The default of one digit makes zero print as "0", because the converters give no digits for
  // it. An explicit precision of 0 prints nothing.
  int64_t zeros =
      ((layout.flags & FMT_PRECISION) ? layout.precision : 1) - static_cast<int64_t>(nd);
  if (conv == 'o' && (layout.flags & FMT_ALT) && value != 0 && zeros < 1) zeros = 1;
  const int64_t room = kBufferSize - start - n - nd;
  // Limits a huge precision to the free part of the buffer.
  if (zeros > room) zeros = room;
  for (int64_t i = 0; i < zeros; ++i) out[n++] = '0';
  for (int32_t i = 0; i < nd; ++i) out[n++] = digits[i];
  const bool zerosAllowed = conv == 'p' || !(cv.layout.flags & FMT_PRECISION);
  Justify(start, n, prefix, layout, zerosAllowed);
}

template <typename C>
void Engine<C>::Char(const Conversion<C>& cv, uint32_t value) {
  const FormatSpec& layout = cv.layout;
  const int32_t start = pending_;
  C* out = buffer_ + start;
  int32_t n = 0;
  // In 8-bit output a char above 0xFF writes nothing, but the field is still padded to its width.
  const bool skip = sizeof(C) == 1 && value > 0xFF;
  if (!skip) {
    // With '#' and a sign flag, control chars are written as escapes: 0x0A as \n, 0x1B as \x01B.
    // '#' alone turns them into '.'.
    if ((layout.flags & FMT_ALT) && (layout.flags & FMT_SIGN) && (value < 0x20 || value == '\\')) {
      static const char kEscapes[] = "abtnvfr";
      out[n++] = '\\';
      if (value == '\\') {
        out[n++] = '\\';
      } else if (value >= 0x07 && value <= 0x0D) {
        out[n++] = static_cast<C>(kEscapes[value - 0x07]);
      } else {
        out[n++] = 'x';
        out[n++] = '0';
        out[n++] = static_cast<C>(kFormatDigitsUpper[value >> 4]);
        out[n++] = static_cast<C>(kFormatDigitsUpper[value & 0xF]);
      }
    } else if ((layout.flags & FMT_ALT) && value < 0x20) {
      out[n++] = '.';
    } else {
      out[n++] = static_cast<C>(value);
    }
  }
  Justify(start, n, 0, layout, !(layout.flags & FMT_PRECISION));
}

template <typename C>
template <typename S>
void Engine<C>::String(const Conversion<C>& cv, const S* text) {
  const FormatSpec& layout = cv.layout;
  if (layout.flags & FMT_DROP) return;
  // From here on text and padding may go straight to the sink, so the pending chars must leave
  // first.
  FlushPending(true);
  static constexpr S kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  const bool counted = (layout.flags & FMT_PRECISION) && (layout.flags & FMT_SIGN);
  const int64_t precision = layout.precision < 0 ? 0 : layout.precision;
  int64_t length = 0;
  if (!text) {
    text = kNull;
    length = 6;
    if ((layout.flags & FMT_PRECISION) && precision < length) length = precision;
  } else if (counted) {
    // Takes exactly precision units, zeros included, without looking for a terminator; text must
    // hold that many.
    length = precision;
  } else if (layout.flags & FMT_PRECISION) {
    while (length < precision && text[length]) ++length;
  } else {
    while (text[length]) ++length;
  }
  const int64_t width = (layout.flags & FMT_WIDTH) ? layout.width : 0;
  const bool left = layout.flags & FMT_LEFT;
  if (length < width && !left) PadOut(layout.flags & FMT_ZERO_PAD, width - length);

  // A 16-bit unit in 8-bit output: its byte when below 0x100; lowByte keeps the low byte.
  auto put = [&](unsigned u, bool lowByte, bool dotControls) {
    if (sizeof(C) == 1 && u > 0xFF) {
      if (!lowByte) return;
      u &= 0xFF;
    }
    if (dotControls && u < 0x20) u = '.';
    Put(static_cast<C>(u));
  };
  const bool ellipsis =
      left && (layout.flags & FMT_ZERO_SEEN) && (layout.flags & FMT_PRECISION) && !counted;
  if (layout.flags & FMT_ALT) {
    int64_t shown = length;
    bool dots = false;
    if ((layout.flags & FMT_WIDTH) && left && length > width) {
      // Three chars of the width go to the dots: width 8 shows 5 chars and "...". Below 3 the text
      // is just cut.
      shown = width >= 3 ? width - 3 : width;
      dots = width >= 3;
    }
    for (int64_t i = 0; i < shown; ++i) put(Unit(text[i]), true, true);
    if (dots) {
      for (int i = 0; i < 3; ++i) Put('.');
    }
  } else if (ellipsis && length == precision && text[length] != 0) {
    // The text goes on past the precision, so its last three places become dots: precision 8 keeps
    // 5 chars. With a precision of 1 to 3 there are dots alone.
    const int64_t kept = length >= 4 ? length - 3 : 0;
    for (int64_t i = 0; i < kept; ++i) put(Unit(text[i]), true, false);
    for (int64_t i = kept; i < length; ++i) Put('.');
  } else if constexpr (sizeof(S) == sizeof(C)) {
    if (length > 0) Pass(reinterpret_cast<const C*>(text), length);
  } else {
    for (int64_t i = 0; i < length; ++i) put(Unit(text[i]), false, false);
  }
  if (length < width && left) {
    // The chars written by put are still pending and belong in front of the padding.
    FlushPending(false);
    PadOut(false, width - length);
  }
}

// Handles the conversion whose '%' is at f; returns where the format goes on, or null when a
// byte of 0x80 or above ends it.
template <typename C>
const C* Engine<C>::Convert(const C* f) {
  Conversion<C> cv;
  ParseConversion(f, cv);
  if (cv.stop) {
    FlushPending(false);
    return nullptr;
  }
  FormatSpec& layout = cv.layout;
  if (cv.starWidth) {
    // Width, precision and value are taken in this order, which is their order in the argument
    // list. Under '@' they read the same named slot.
    const int32_t w = static_cast<int32_t>(Take(cv, ARG_INT32, f));
    if (w < 0) {
      layout.flags &= ~FMT_WIDTH;  // a negative width means no padding
    } else {
      layout.width = w;
    }
  }
  if (cv.starPrecision) {
    const int32_t p = static_cast<int32_t>(Take(cv, ARG_INT32, f));
    layout.precision = p < 0 ? 0 : p;
  }
  if (!cv.valid) return cv.next;  // not a conversion: that char is read again as text

  const unsigned conv = Unit(cv.conv);
  const ArgType type = ValueType(conv, cv.length);
  // The argument is fetched even with FMT_DROP, so that later conversions keep their place in the
  // list.
  const uint64_t raw = Take(cv, type, f);
  const bool upperConv = conv == 'C' || conv == 'S';
  const bool lengthWide = cv.length == LEN_L || cv.length == LEN_LL;
  bool wideData;
  if constexpr (sizeof(C) == 1) {
    // A capital 'C' or 'S' without a length means the other char width in either engine: 16-bit
    // data here, 8-bit data in the 16-bit engine.
    wideData = lengthWide || (upperConv && cv.length == LEN_NONE);
  } else {
    wideData = !(upperConv || cv.length == LEN_H || cv.length == LEN_HH);
  }
  const int32_t start = pending_;
  C* out = buffer_ + start;
  const void* ptr = reinterpret_cast<const void*>(static_cast<uintptr_t>(raw));
  double real;
  std::memcpy(&real, &raw, sizeof real);
  const char* alphabet = (conv >= 'A' && conv <= 'Z') ? kFormatDigitsUpper : kFormatDigitsLower;
  auto floating = [&](int32_t n) {
    const int32_t sign = (n > 0 && (out[0] == '-' || out[0] == '+' || out[0] == ' ')) ? 1 : 0;
    Justify(start, n, sign, layout, true);
  };
  switch (conv) {
    case 'c':
    case 'C':
      Char(cv, wideData ? static_cast<uint16_t>(raw) : static_cast<uint8_t>(raw));
      break;
    case 's':
    case 'S':
      if (wideData) {
        String(cv, static_cast<const WCHAR*>(ptr));
      } else {
        String(cv, static_cast<const char*>(ptr));
      }
      break;
    case 'n':
      if (ptr && !(layout.flags & FMT_DROP)) {
        // Counts what the sink has taken plus what is still pending. An int32 is stored, whatever
        // length the format gave.
        const int64_t produced = total_ + pending_;
        *static_cast<int32_t*>(const_cast<void*>(ptr)) =
            produced > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(produced);
      }
      break;
    case 'e':
    case 'E':
      floating(FormatExponent(real, out, layout, alphabet));
      break;
    case 'f':
      floating(FormatFixed(real, out, layout));
      break;
    case 'F': {
      FormatSpec plain = layout;
      const int32_t n = FormatFixed(real, out, plain);
      // FormatFixed has already written the fraction, so 0 decimals are asked for; zero padding is
      // left to the grouping.
      Justify(start, InsertDigitGrouping(n, out, layout, 0), 0, layout, false);
      break;
    }
    case 'g':
    case 'G':
      floating(FormatGeneral(real, out, layout, alphabet));
      break;
    case 'a':
    case 'A':
      floating(FormatHexFloat(real, out, layout, alphabet));
      break;
    case 'm':
    case 'M':
      Justify(start, FormatHexDump(ptr, out, layout, alphabet), 0, layout, false);
      break;
    case 'k':
    case 'K': {
      // Without a 64-bit length the time is widened as unsigned, so a value with the top bit set
      // is a later time and not one before the epoch.
      const int64_t t = Is64(cv.length) ? static_cast<int64_t>(raw)
                                        : static_cast<int64_t>(static_cast<uint32_t>(raw));
      Justify(start, FormatTimeStamp(t, out, layout, conv == 'K'), 0, layout, false);
      break;
    }
    default:
      Integer(cv, raw);
      break;
  }
  return cv.next;
}

}  // namespace

int32_t FormatToSinkV(void* context, FormatSink sink, const char* format, va_list args) {
  // The engine object, with its buffer, lives on the stack of this call, so calls share no state
  // but constants.
  Engine<char> engine(context, sink);
  return engine.Run(format, args);
}

int32_t FormatToSink(void* context, FormatSink sink, const char* format, ...) {
  // The V form reads from a copy of the list, so args is ended here, by the function that started
  // it.
  va_list args;
  va_start(args, format);
  const int32_t n = FormatToSinkV(context, sink, format, args);
  va_end(args);
  return n;
}

int32_t FormatToSinkVW(void* context, FormatSinkW sink, const WCHAR* format, va_list args) {
  Engine<WCHAR> engine(context, sink);
  return engine.Run(format, args);
}

int32_t FormatToSinkW(void* context, FormatSinkW sink, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = FormatToSinkVW(context, sink, format, args);
  va_end(args);
  return n;
}
