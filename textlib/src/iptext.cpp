// IP address text in 8 and 16 bits: one scanner template serves the parsers and the syntax
// check, one writer template the formatters.
#include "textlib/iptext.h"

#include <cstring>

#include "charunit.h"
#include "textlib/charclass.h"
#include "textlib/inttext.h"

using textlib_detail::SpanClass;
using textlib_detail::UnitValue;

namespace {

// Reads and writes IPv4 and IPv6 address text with an optional prefix or port number, in 8 and 16
// bits. For reading, IpScanner goes over the text once and fills a ScanResult; TextToIpV4T and
// TextToIpT turn that into address bytes and IpTextKindT into a kind word with the length, so
// parsers and syntax check share one grammar. Bad text still yields the position where the syntax
// broke. For writing, TextWriter puts the characters into the caller's buffer or, for the Buf
// forms, into one of eight rotating static buffers.
constexpr uint32_t kNumberFlags = 10 | NUM_NO_LEADING_BLANK | NUM_NO_MINUS | NUM_NO_BLANK_AFTER_MINUS;
// Digit runs keep their value up to here, so a long run never wraps into a small one.
constexpr uint32_t kSaturated = 0x1000000;

int32_t ReadNumber(const char* t, int* read) {
  return TextToIntA(t, kNumberFlags, read);
}
int32_t ReadNumber(const WCHAR* t, int* read) {
  return TextToIntW(t, kNumberFlags, read);
}

template <class Ch>
unsigned Digit(Ch c) {
  const unsigned u = UnitValue(c);
  return u < 128 ? DigitValueTable[u] : 127;
}

struct ScanResult {
  bool broken = false;      // the syntax breaks at pos
  bool invalid = false;     // a value is out of range
  bool v4 = false;
  bool bracket = false;
  bool hasNumber = false;
  bool port = false;
  BYTE octets[4] = {};
  WORD groups[8] = {};
  int32_t number = 0;
  int pos = 0;
};

template <class Ch>
class IpScanner {
 public:
  // kind: the syntax check (no values, strict about what follows an octet or group, numbers and
  // brackets whatever the flags).
  IpScanner(const Ch* text, DWORD flags, bool kind) : t_(text), flags_(flags), kind_(kind) {}

  ScanResult Scan(bool v4Only) {
    int& p = r_.pos;
    if (flags_ & IP_SKIP_LEADING) p += Blanks(p);
    if ((kind_ || (flags_ & IP_BRACKETS)) && t_[p] == '[') {
      r_.bracket = true;
      ++p;
    }
    if (v4Only || LooksV4(p)) {
      r_.v4 = true;
      if (!V4(r_.octets)) return r_;
      // The syntax check lets the text decide between port and prefix; the parsers follow the
      // flags, where IP_PORT goes before IP_PREFIX.
      const bool portFirst = kind_ ? t_[p] == ':' : (flags_ & IP_PORT) != 0;
      if (kind_ || (flags_ & (IP_PREFIX | IP_PORT))) Number(portFirst ? ':' : '/', portFirst);
    } else {
      if (!V6()) return r_;
      // A port behind an IPv6 address needs brackets, because its ':' would look like the start of
      // one more group, so the parsers read no number here under IP_PORT.
      if (kind_ || ((flags_ & IP_PREFIX) && !(flags_ & IP_PORT))) Number('/', false);
    }
    if (r_.bracket && t_[p] == ']') {
      ++p;
      // Only one number is kept: in "[::1/64]:80" the syntax check takes the 64 and ends at the
      // second separator.
      if (!r_.hasNumber && (kind_ || (flags_ & IP_PORT))) Number(':', true);
    }
    if (flags_ & IP_SKIP_TRAILING) p += Blanks(p);
    return r_;
  }

 private:
  int Blanks(int at) const {
    int n = 0;
    while (t_[at + n] == ' ' || t_[at + n] == '\t') ++n;
    return n;
  }

  // A run of decimal and hexadecimal digits followed by '.'.
  bool LooksV4(int at) const {
    while (Digit(t_[at]) < 16) ++at;
    return t_[at] == '.';
  }

  // A digit run at pos of the radix; the value saturates instead of wrapping.
  int Run(unsigned radix, uint32_t* value) {
    uint32_t v = 0;
    int n = 0;
    for (unsigned d; (d = Digit(t_[r_.pos + n])) < radix; ++n) {
      // The largest value before the limit, 0xFFFFFF, times 16 plus 15 still fits 32 bits, and the
      // limit itself lies above 255 and 0xFFFF, so an overlong run is still found out of range.
      v = v < kSaturated ? v * radix + d : kSaturated;
    }
    *value = v;
    r_.pos += n;
    return n;
  }

  bool Break() {
    r_.broken = true;
    return false;
  }

  // The syntax check refuses a letter or digit right after an octet or group.
  bool AlnumFollows() const { return kind_ && (SpanClass(t_[r_.pos]) & CC_ALNUM); }

  bool V4(BYTE* octets) {
    for (int k = 0; k < 4; ++k) {
      uint32_t value;
      Run(10, &value);
      if (value > 255) r_.invalid = true;
      octets[k] = static_cast<BYTE>(value);
      if (AlnumFollows()) return Break();
      if (k < 3) {
        if (t_[r_.pos] != '.') return Break();
        ++r_.pos;
      }
    }
    return true;
  }

  bool V6() {
    int& p = r_.pos;
    WORD explicitGroups[8];
    int count = 0;
    // gap is the number of groups in front of "::", or -1 while none was seen.
    int gap = -1;
    if (t_[p] == ':') {
      if (t_[p + 1] != ':') return Break();
      gap = 0;
      p += 2;
    }
    for (;;) {
      const int start = p;
      uint32_t value;
      if (Run(16, &value) == 0) break;
      if (t_[p] == '.') {
        // A dotted part in place of the last two groups.
        p = start;
        // The first dotted number was read as hexadecimal, so V4 reads it again from start. It
        // fills two groups, so exactly six must stand before it, or up to six when there is a
        // "::".
        if (count > 6 || (gap < 0 && count != 6)) return Break();
        BYTE o[4];
        if (!V4(o)) return false;
        explicitGroups[count++] = static_cast<WORD>(o[0] << 8 | o[1]);
        explicitGroups[count++] = static_cast<WORD>(o[2] << 8 | o[3]);
        break;
      }
      if (count == 8) {
        p = start;
        return Break();
      }
      if (value > 0xFFFF) r_.invalid = true;
      explicitGroups[count++] = static_cast<WORD>(value);
      if (AlnumFollows()) return Break();
      if (t_[p] != ':') break;
      if (t_[p + 1] == ':') {
        // A second "::" would leave open how many zero groups each one stands for.
        if (gap >= 0) return Break();
        gap = count;
        p += 2;
      } else if (Digit(t_[p + 1]) < 16) {
        ++p;
      } else {
        break;  // a ':' that does not belong to the address
      }
    }
    if (gap < 0 && count != 8) return Break();
    // Groups after the gap move to the end, and the zeros of ScanResult fill the middle: "1::2:3"
    // has count 3 and gap 1, so tail is 2 and the groups are 1, 0, 0, 0, 0, 0, 2, 3.
    const int tail = gap < 0 ? 0 : count - gap;
    for (int i = 0; i < count - tail; ++i) r_.groups[i] = explicitGroups[i];
    for (int i = 0; i < tail; ++i) r_.groups[8 - tail + i] = explicitGroups[gap + i];
    return true;
  }

  // The number behind the address after the separator, when a digit follows it.
  void Number(char separator, bool port) {
    const int p = r_.pos;
    // Without a digit behind the separator nothing is taken, and pos stays on the separator.
    if (t_[p] != separator || Digit(t_[p + 1]) >= 10) return;
    int read = 0;
    r_.number = ReadNumber(t_ + p + 1, &read);
    r_.pos = p + 1 + read;
    r_.hasNumber = true;
    r_.port = port;
  }

  const Ch* t_;
  DWORD flags_;
  bool kind_;
  ScanResult r_;
};

bool IsMapped(const BYTE* b) {
  for (int i = 0; i < 10; ++i) {
    if (b[i] != 0) return false;
  }
  return b[10] == 0xFF && b[11] == 0xFF;
}

// Bad text gives FF in all four address bytes. The return value is the position reached, also
// after a failure.
template <class Ch>
int TextToIpV4T(const Ch* text, BYTE* address, DWORD* number, DWORD flags) {
  const ScanResult r = IpScanner<Ch>(text, flags, false).Scan(true);
  const bool valid = !r.broken && !r.invalid;
  BYTE out[4];
  for (int k = 0; k < 4; ++k) {
    out[k] = !valid ? 0xFF : (flags & IP_HOST_ORDER) ? r.octets[3 - k] : r.octets[k];
  }
  if (address) std::memcpy(address, out, 4);
  if (number) {
    const uint32_t n = static_cast<uint32_t>(r.number);
    if (flags & (IP_NUMBER_AS_READ | IP_PORT)) {
      *number = n;
    } else {
      // The number is taken as the count of zero bits at the low end, just as IpV4MaskToTextT
      // writes it: "/8" gives 0xFFFFFF00. No number, like "/0", gives all ones. The test for 32
      // and more is needed because shifting by the full width is undefined.
      const uint32_t mask = !valid || n >= 32 ? 0xFFFFFFFFu : 0xFFFFFFFFu << n;
      if (flags & IP_HOST_ORDER) {
        *number = mask;
      } else {
        const BYTE bytes[4] = {static_cast<BYTE>(mask >> 24), static_cast<BYTE>(mask >> 16),
                               static_cast<BYTE>(mask >> 8), static_cast<BYTE>(mask)};
        std::memcpy(number, bytes, 4);
      }
    }
  }
  return r.pos;
}

template <class Ch>
int TextToIpT(const Ch* text, IpAddress16* address, int* number, DWORD flags) {
  const ScanResult r = IpScanner<Ch>(text, flags, false).Scan(false);
  const bool valid = !r.broken && !r.invalid;
  IpAddress16 a;
  std::memset(a.bytes, 0xFF, sizeof a.bytes);
  if (valid && r.v4) {
    // Bytes 10 and 11 keep their FF from above, which makes this the IPv4-mapped form that
    // IsMapped looks for.
    std::memset(a.bytes, 0, 10);
    std::memcpy(a.bytes + 12, r.octets, 4);
  } else if (valid) {
    // The swap is within each group, and the order of the groups stays: 0x2001 is stored as 01 20
    // instead of 20 01.
    const bool swap = flags & IP_HOST_ORDER;
    for (int i = 0; i < 8; ++i) {
      a.bytes[2 * i + (swap ? 1 : 0)] = static_cast<BYTE>(r.groups[i] >> 8);
      a.bytes[2 * i + (swap ? 0 : 1)] = static_cast<BYTE>(r.groups[i]);
    }
  }
  if (address) *address = a;
  if (number) {
    const uint32_t n = static_cast<uint32_t>(r.number);
    // An IPv4-mapped address written in IPv6 form falls under the IPv4 limit too. A prefix outside
    // its limit is returned as 0, the same as no number.
    const bool v6 = !r.v4 && !IsMapped(a.bytes);
    const bool kept = (flags & IP_PORT) || (v6 ? n <= 128 : n < 32);
    *number = valid && kept ? r.number : 0;
  }
  return r.pos;
}

template <class Ch>
DWORD IpTextKindT(const Ch* text, DWORD flags) {
  const ScanResult r = IpScanner<Ch>(text, flags, true).Scan(false);
  if (r.pos > static_cast<int>(IPKIND_LENGTH)) return IPKIND_LENGTH;
  const DWORD length = static_cast<DWORD>(r.pos);
  if (r.broken) return length;
  DWORD kind = r.v4 ? IPKIND_V4 : IPKIND_V6;
  if (r.hasNumber) kind |= r.port ? IPKIND_PORT : IPKIND_PREFIX;
  if (r.bracket) kind |= IPKIND_BRACKET;
  return kind | length;
}

// Has no size to check against, so the buffer must hold the longest text its flags allow. Close
// must come last, as Put adds no terminator.
template <class Ch>
class TextWriter {
 public:
  explicit TextWriter(Ch* buf) : buf_(buf) {}
  void Put(char c) { buf_[n_++] = static_cast<Ch>(c); }
  void Decimal(uint32_t v) { n_ += IntToStr(static_cast<int32_t>(v), buf_ + n_); }
  void Hex(unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Leading zeros are skipped, but the last digit is kept: 0x0DB8 gives "DB8" and 0 gives "0".
    int shift = 12;
    while (shift > 0 && (v >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) Put(kDigits[(v >> shift) & 15]);
  }
  int Close() {
    buf_[n_] = 0;
    return n_;
  }

 private:
  static int IntToStr(int32_t v, char* out) { return IntToStrA(v, out, ITS_UNSIGNED); }
  static int IntToStr(int32_t v, WCHAR* out) { return IntToStrW(v, out, ITS_UNSIGNED); }
  Ch* buf_;
  int n_ = 0;
};

template <class Ch>
int IpV4ToTextT(Ch* buf, const BYTE* address, DWORD number, DWORD flags) {
  TextWriter<Ch> w(buf);
  if (flags & IPTEXT_BLANK_BEFORE) w.Put(' ');
  for (int k = 0; k < 4; ++k) {
    if (k > 0) w.Put('.');
    w.Decimal(address[(flags & IPTEXT_REVERSE) ? 3 - k : k]);
  }
  // A number of 0 means none, and a port goes before a prefix when both flags are set.
  if (number != 0 && (flags & IPTEXT_PORT)) {
    w.Put(':');
    w.Decimal(number & 0xFFFF);
  } else if (number != 0 && (flags & IPTEXT_PREFIX)) {
    w.Put('/');
    w.Decimal(number);
  }
  if (flags & IPTEXT_BLANK_AFTER) w.Put(' ');
  return w.Close();
}

template <class Ch>
int IpV4MaskToTextT(Ch* buf, const BYTE* address, const BYTE* mask, DWORD flags) {
  uint32_t m = 0;
  if (mask) {
    m = (flags & IPTEXT_REVERSE)
            ? static_cast<uint32_t>(mask[0] | mask[1] << 8 | mask[2] << 16) | uint32_t{mask[3]} << 24
            : uint32_t{mask[0]} << 24 | static_cast<uint32_t>(mask[1] << 16 | mask[2] << 8 | mask[3]);
  }
  const DWORD zeros = m == 0 ? 0 : static_cast<DWORD>(__builtin_ctz(m));
  return IpV4ToTextT(buf, address, zeros, flags);
}

template <class Ch>
int IpToTextT(Ch* buf, const IpAddress16* address, DWORD number, DWORD flags) {
  const BYTE* b = address->bytes;
  DWORD first;
  std::memcpy(&first, b, 4);
  const DWORD v4Flags = flags & ~IPTEXT_REVERSE;
  // An IPv4 address comes in two layouts: behind IPV4_TAG at byte 4, or mapped at byte 12.
  // IPTEXT_REVERSE is masked out for both.
  if (first == IPV4_TAG) return IpV4ToTextT(buf, b + 4, number, v4Flags);
  if (IsMapped(b)) return IpV4ToTextT(buf, b + 12, number, v4Flags);

  TextWriter<Ch> w(buf);
  if (flags & IPTEXT_BLANK_BEFORE) w.Put(' ');
  const bool bracket = flags & (IPTEXT_BRACKETS | IPTEXT_PORT);
  if (bracket) w.Put('[');
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = static_cast<unsigned>(b[2 * i] << 8 | b[2 * i + 1]);
  int runStart = -1, runLength = 0;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && groups[j] == 0) ++j;
    // Strictly greater keeps the first of equal runs: 2001:DB8:0:0:1:0:0:1 becomes
    // "2001:DB8::1:0:0:1".
    if (j - i > runLength) {
      runStart = i;
      runLength = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  for (int i = 0; i < 8; ++i) {
    if (i == runStart) {
      w.Put(':');
      w.Put(':');
      // The ++i of the loop does the last step. The group after the run gets no ':' of its own,
      // since the two above already separate it.
      i += runLength - 1;
      continue;
    }
    if (i > 0 && i != runStart + runLength) w.Put(':');
    w.Hex(groups[i]);
  }
  // A prefix goes inside the brackets and a port behind them, as in "[::1/64]" and "[::1]:443",
  // which is where Scan looks for them.
  if (number != 0 && (flags & IPTEXT_PREFIX) && !(flags & IPTEXT_PORT)) {
    w.Put('/');
    w.Decimal(number);
  }
  if (bracket) w.Put(']');
  if (number != 0 && (flags & IPTEXT_PORT)) {
    w.Put(':');
    w.Decimal(number);
  }
  if (flags & IPTEXT_BLANK_AFTER) w.Put(' ');
  return w.Close();
}

// The rotating buffers of the Buf forms, one set and one counter per width.
template <class Ch>
Ch* NextBuffer() {
  static Ch buffers[8][IPTEXT_SIZE];
  static unsigned counter;
  // The mask takes the counter round the eight buffers, so a returned text lasts until the eighth
  // following call of the same width, IPv4 and IPv6 forms counted together.
  return buffers[counter++ & 7];
}

template <class Ch, class Address>
const Ch* IntoNextBuffer(int (*format)(Ch*, const Address*, DWORD, DWORD), const Address* address,
                         DWORD number, DWORD flags) {
  Ch* buf = NextBuffer<Ch>();
  format(buf, address, number, flags);
  return buf;
}

}  // namespace

int TextToIpV4A(const char* text, BYTE* address, DWORD* number, DWORD flags) {
  return TextToIpV4T(text, address, number, flags);
}
int TextToIpV4W(const WCHAR* text, BYTE* address, DWORD* number, DWORD flags) {
  return TextToIpV4T(text, address, number, flags);
}
int TextToIpA(const char* text, IpAddress16* address, int* number, DWORD flags) {
  return TextToIpT(text, address, number, flags);
}
int TextToIpW(const WCHAR* text, IpAddress16* address, int* number, DWORD flags) {
  return TextToIpT(text, address, number, flags);
}
DWORD IpTextKindA(const char* text, DWORD flags) {
  return IpTextKindT(text, flags);
}
DWORD IpTextKindW(const WCHAR* text, DWORD flags) {
  return IpTextKindT(text, flags);
}
int IpV4ToTextA(char* buf, const BYTE* address, DWORD number, DWORD flags) {
  return IpV4ToTextT(buf, address, number, flags);
}
int IpV4ToTextW(WCHAR* buf, const BYTE* address, DWORD number, DWORD flags) {
  return IpV4ToTextT(buf, address, number, flags);
}
int IpV4MaskToTextA(char* buf, const BYTE* address, const BYTE* mask, DWORD flags) {
  return IpV4MaskToTextT(buf, address, mask, flags);
}
int IpV4MaskToTextW(WCHAR* buf, const BYTE* address, const BYTE* mask, DWORD flags) {
  return IpV4MaskToTextT(buf, address, mask, flags);
}
int IpToTextA(char* buf, const IpAddress16* address, DWORD number, DWORD flags) {
  return IpToTextT(buf, address, number, flags);
}
int IpToTextW(WCHAR* buf, const IpAddress16* address, DWORD number, DWORD flags) {
  return IpToTextT(buf, address, number, flags);
}
const char* IpV4ToTextBufA(const BYTE* address, DWORD number, DWORD flags) {
  return IntoNextBuffer(IpV4ToTextT<char>, address, number, flags);
}
const WCHAR* IpV4ToTextBufW(const BYTE* address, DWORD number, DWORD flags) {
  return IntoNextBuffer(IpV4ToTextT<WCHAR>, address, number, flags);
}
const char* IpToTextBufA(const IpAddress16* address, DWORD number, DWORD flags) {
  return IntoNextBuffer(IpToTextT<char>, address, number, flags);
}
const WCHAR* IpToTextBufW(const IpAddress16* address, DWORD number, DWORD flags) {
  return IntoNextBuffer(IpToTextT<WCHAR>, address, number, flags);
}
