// Fuzz target of the HTML and URL text conversion, the CSV field functions and the text
// replacement: the first four
// bytes choose the flags and the destination size, the rest is the text. Sources and
// destinations lie in blocks of exactly their size, so the sanitizer sees any overrun; every
// result must stay within its destination and every used count within its source.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textlib/csv.h"
#include "textlib/html.h"
#include "textlib/replace.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class Ch>
void CheckText(const std::vector<Ch>& dest, int length) {
  const int size = static_cast<int>(dest.size());
  if (size <= 0) return;
  Check(length >= 0 && length < size && dest[static_cast<size_t>(length)] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  uint32_t word;
  std::memcpy(&word, data, 4);
  const DWORD flags = word & 0xFFF;
  const int destSize = static_cast<int>((word >> 12) & 0xFF);
  const int n = static_cast<int>(size - 4);
  const uint8_t* text = data + 4;

  std::vector<char> exact(text, text + n);
  std::vector<char> sz(text, text + n);
  sz.push_back(0);
  const int szLen = static_cast<int>(std::strlen(sz.data()));
  std::vector<WCHAR> wide(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) wide[i] = static_cast<WCHAR>(text[i] | (text[i] >= 0xF0 ? 0x4E00 : 0));

  std::vector<char> dest(static_cast<size_t>(destSize));
  std::vector<WCHAR> wdest(static_cast<size_t>(destSize));
  int used = -1;
  int len = HtmlToTextA(exact.data(), n, dest.data(), destSize, flags, &used);
  Check(used >= 0 && used <= n);
  CheckText(dest, len);
  len = HtmlToTextA(sz.data(), -1, dest.data(), destSize, flags, &used);
  Check(used >= 0 && used <= szLen);
  CheckText(dest, len);
  len = HtmlToUtf16A(exact.data(), n, wdest.data(), destSize, flags, &used);
  Check(used >= 0 && used <= n);
  CheckText(wdest, len);
  len = HtmlToTextW(wide.data(), n, wdest.data(), destSize, flags, &used);
  Check(used >= 0 && used <= n);
  CheckText(wdest, len);
  len = TextToHtmlA(exact.data(), n, dest.data(), destSize, flags, &used);
  Check(used >= 0 && used <= n);
  CheckText(dest, len);
  len = TextToHtmlW(wide.data(), n, dest.data(), destSize, flags, &used);
  Check(used >= 0 && used <= n);
  CheckText(dest, len);

  uint32_t code;
  Check(HtmlEntityDecodeA(sz.data(), &code, HtmlEntityTable, HTML_ENTITY_COUNT) <= szLen);
  Check(HtmlEntityDecodeA(sz.data(), &code, XmlEntityTable, XML_ENTITY_COUNT) <= szLen);

  // CSV: the separator comes from the flags; fields are read one after another to the end.
  const char separator = static_cast<char>(word >> 24);
  for (int at = 0; at < n;) {
    int copied = -1;
    const int consumed = CsvReadFieldA(exact.data() + at, &copied, dest.data(), destSize, n - at,
                                       separator);
    Check(consumed >= 0 && consumed <= n - at && copied >= 0);
    if (destSize > 0) Check(copied < destSize && dest[static_cast<size_t>(copied)] == 0);
    if (consumed == 0) break;
    at += consumed;
  }
  CsvReadFieldW(wide.data(), nullptr, wdest.data(), destSize, n, static_cast<WCHAR>(separator));
  len = CsvWriteFieldA(exact.data(), dest.data(), destSize, n, separator);
  CheckText(dest, len);
  len = CsvWriteFieldW(wide.data(), wdest.data(), destSize, n, static_cast<WCHAR>(separator));
  CheckText(wdest, len);

  // Replacement: the search text and its replacement are taken from the front of the text.
  const std::string search(sz.data(), std::min(szLen, 2));
  const std::string replacement(sz.data() + search.size(), std::min(szLen - search.size(), 3ul));
  len = StrReplaceNoCaseA(dest.data(), sz.data(), search.c_str(), replacement.c_str(), destSize);
  CheckText(dest, len);
  std::vector<char> inPlace(sz.begin(), sz.end());
  inPlace.resize(std::max<size_t>(inPlace.size(), static_cast<size_t>(destSize)));
  len = StrReplaceInPlaceA(inPlace.data(), replacement.c_str(), search.c_str(),
                           static_cast<int>(inPlace.size()));
  CheckText(inPlace, len);
  len = StrReplaceInPlaceA(inPlace.data(), search.c_str(), replacement.c_str(),
                           static_cast<int>(inPlace.size()));
  CheckText(inPlace, len);
  return 0;
}
