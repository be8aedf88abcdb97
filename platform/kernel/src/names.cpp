// Name conversion between code page 1252, UTF-16 and UTF-8 for the file-system edge, over the
// base layer's code-page conversion.
#include "names.h"

#include <climits>

#include "platform/base/codepage.h"

namespace {

// Converts in two passes, the first measuring and the second filling. Returns false when either
// pass fails or their lengths differ.
bool ToWide(UINT codePage, DWORD flags, std::string_view text, std::u16string* out) {
  out->clear();
  // Empty text is answered here because the conversion reports failure as 0, which a zero length
  // could not be told from.
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  const int n = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, flags, text.data(), n, nullptr, 0);
  if (units <= 0) return false;
  out->resize(static_cast<size_t>(units));
  return MultiByteToWideChar(codePage, flags, text.data(), n, out->data(), units) == units;
}

// usedDefault is handed only to the second pass, which converts the same whole text, so it still
// reports every substitution.
bool FromWide(UINT codePage, DWORD flags, std::u16string_view text, std::string* out,
              LPBOOL usedDefault) {
  out->clear();
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  const int n = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(codePage, flags, text.data(), n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  out->resize(static_cast<size_t>(bytes));
  return WideCharToMultiByte(codePage, flags, text.data(), n, out->data(), bytes, nullptr,
                             usedDefault) == bytes;
}

}  // namespace

// A failed conversion gives an empty string, which FullWindowsPath then refuses with
// ERROR_PATH_NOT_FOUND.
std::string AnsiToUtf8(std::string_view text) {
  std::u16string wide;
  std::string out;
  if (!ToWide(1252, 0, text, &wide) || !FromWide(CP_UTF8, 0, wide, &out, nullptr)) out.clear();
  return out;
}

bool Utf8ToAnsi(std::string_view text, std::string* out) {
  std::u16string wide;
  BOOL usedDefault = FALSE;
  if (!ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, text, &wide)) return false;
  // A character that 1252 lacks is replaced and not refused by the conversion, so the flag turns
  // that into a failure; out may then hold the substituted text.
  return FromWide(1252, 0, wide, out, &usedDefault) && !usedDefault;
}

bool WideToUtf8(std::u16string_view text, std::string* out) {
  return FromWide(CP_UTF8, WC_ERR_INVALID_CHARS, text, out, nullptr);
}

bool Utf8ToWide(std::string_view text, std::u16string* out) {
  return ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, text, out);
}

// Counts 16-bit units, not characters: a surrogate pair counts as two. The text must not be null.
size_t WideLength(LPCWSTR text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}
