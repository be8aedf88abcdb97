// Fuzz target of the date and time text: the first four bytes are the flag word, the rest the
// text. The bounded readers run on an exact-size copy (a read beyond it is caught by the
// sanitizer), the terminated ones on a terminated copy; the fields must stay in their ranges,
// the bounded and unbounded forms must agree, and so must the 8-bit and 16-bit forms on ASCII.
// The formatter writes the time value of the next four bytes with the flag word as its layout.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textlib/datetime.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckFields(const DateTimeFields& f, DWORD bits) {
  Check((bits & ~0xFFu) == 0);
  Check(f.hours >= 0 && f.hours <= 23);
  Check(f.minutes >= 0 && f.minutes <= 59);
  Check(f.seconds >= 0 && f.seconds <= 59);
  Check(f.fraction >= 0 && f.fraction <= 999999999);
  Check(f.daylight == 0);
  Check((f.weekday & 0xFF) <= 6);
}

bool SameFields(const DateTimeFields& a, const DateTimeFields& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  DWORD flags;
  std::memcpy(&flags, data, 4);
  const int n = static_cast<int>(size - 4);
  const uint8_t* text = data + 4;

  std::vector<char> exact(text, text + n);
  std::vector<WCHAR> wide(n);
  bool ascii = true;
  for (int i = 0; i < n; ++i) {
    // Bytes from 0xF0 up stand for units above 255 in the 16-bit text.
    wide[i] = static_cast<WCHAR>(text[i] | (text[i] >= 0xF0 ? 0x4E00 : 0));
    ascii &= text[i] < 0x80;
  }

  DateTimeFields fa, fw;
  const DWORD bitsA = ParseDateTimeNA(exact.data(), &fa, flags, n);
  CheckFields(fa, bitsA);
  const DWORD bitsW = ParseDateTimeNW(wide.data(), &fw, flags, n);
  CheckFields(fw, bitsW);
  DWORD found = 0;
  TextToTimeNA(exact.data(), flags, n, &found);
  Check((found & ~0xFFu) == 0);
  TextToTimeNW(wide.data(), flags, n, nullptr);

  // The terminated forms on at most 63 chars give what the bounded ones gave; without the
  // current date and time, so that both read the same text at the same moment.
  const DWORD steady = flags & ~(DTP_NOW_DATE | DTP_NOW_TIME);
  std::vector<char> sz(exact.begin(), exact.begin() + (n < 63 ? n : 63));
  sz.push_back(0);
  std::vector<WCHAR> wsz(wide.begin(), wide.begin() + (n < 63 ? n : 63));
  wsz.push_back(0);
  DateTimeFields ta, tn;
  Check(ParseDateTimeA(sz.data(), &ta, steady) == ParseDateTimeNA(exact.data(), &tn, steady, n));
  Check(SameFields(ta, tn));
  Check(TextToTimeA(sz.data(), steady, nullptr) == TextToTimeNA(exact.data(), steady, n, nullptr));
  DateTimeFields tw;
  const DWORD bitsTw = ParseDateTimeW(wsz.data(), &tw, steady);
  if (ascii) {
    Check(bitsTw == ParseDateTimeA(sz.data(), &ta, steady));
    Check(SameFields(ta, tw));
    Check(TextToTimeW(wsz.data(), steady, nullptr) == TextToTimeA(sz.data(), steady, nullptr));
  }
  // The whole text, however long, through the terminated forms.
  std::vector<char> whole(exact);
  whole.push_back(0);
  ParseDateTimeA(whole.data(), &ta, flags);
  CheckFields(ta, 0);

  // The formatter: at most 31 chars and the NUL, in both forms alike on the default names.
  uint32_t value = 0;
  std::memcpy(&value, text, n < 4 ? n : 4);
  char out[64];
  WCHAR wout[64];
  std::memset(out, 0x7F, sizeof out);
  const int len = TimeToTextA(out, value, flags);
  Check(len >= 0 && len <= 31);
  Check((flags & TTT_NO_NUL) ? out[len] == 0x7F : out[len] == 0);
  const int wlen = TimeToTextW(wout, value, flags);
  Check(wlen == len);
  return 0;
}
