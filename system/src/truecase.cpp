// The on-disk spelling of a path, found level by level with a directory search of each level.
#include "system/truecase.h"

#include <string>

#include "platform/kernel/kernel.h"
#include "platform/mfc/cstring.h"

namespace {

constexpr int32_t kWorkSize = 388;  // the full path and every intermediate form stay below it

template <typename Char>
bool IsSep(Char c) {
  return c == '\\' || c == '/';
}

template <typename Char>
bool IsLetter(Char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Char>
DWORD FullPath(const Char* path, Char* buffer) {
  // The character size selects the ANSI or the wide call, as in StoredName.
  if constexpr (sizeof(Char) == 1) {
    return GetFullPathNameA(path, kWorkSize, buffer, nullptr);
  } else {
    return GetFullPathNameW(path, kWorkSize, buffer, nullptr);
  }
}

// The stored name of the entry the path names (long or short form), or false.
template <typename Char>
bool StoredName(const std::basic_string<Char>& path, bool shortForm,
                std::basic_string<Char>* name) {
  // An entry without a separate short name has an empty alternate name; its long name is then used
  // even for the short form.
  if constexpr (sizeof(Char) == 1) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(path.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    *name = shortForm && data.cAlternateFileName[0] ? data.cAlternateFileName : data.cFileName;
  } else {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(path.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    *name = shortForm && data.cAlternateFileName[0] ? data.cAlternateFileName : data.cFileName;
  }
  return true;
}

// Rebuilds the full path from left to right, replacing each level by its stored name. A level that
// is not found keeps the caller's spelling, so a path that exists only in part still gives a
// result. Every failure returns 0 and leaves dest empty.
template <typename Char>
int32_t OnDiskForm(Char* dest, const Char* path, int32_t size, bool shortForm) {
  if (size < 1 || dest == nullptr) return 0;
  dest[0] = 0;
  if (path == nullptr) return 0;
  Char full[kWorkSize];
  const DWORD n = FullPath(path, full);
  // A return of kWorkSize or more is the size needed, not a length, and full is then not filled.
  if (n == 0 || n >= static_cast<DWORD>(kWorkSize)) return 0;
  std::basic_string<Char> out;
  size_t i = 0;
  // A drive root has no directory entry to search for, so it is copied as given, including the
  // case of its letter.
  if (n >= 3 && IsLetter(full[0]) && full[1] == ':' && IsSep(full[2])) {
    out.assign(full, 3);
    i = 3;
  }
  while (i < n) {
    while (i < n && IsSep(full[i])) out.push_back(full[i++]);
    const size_t start = i;
    // A search with a wildcard would return some matching entry instead of the level's own name.
    bool wildcard = false;
    while (i < n && !IsSep(full[i])) {
      if (full[i] == '*' || full[i] == '?') wildcard = true;
      ++i;
    }
    // Reached after trailing separators, which have already been copied.
    if (i == start) break;
    const size_t levelAt = out.size();
    out.append(full + start, i - start);
    std::basic_string<Char> name;
    if (!wildcard && StoredName(out, shortForm, &name)) {
      out.resize(levelAt);
      out += name;
    }
    // Stored long names can be longer than the short ones given, so the length is tested again
    // after each level.
    if (out.size() > static_cast<size_t>(kWorkSize - 1)) return 0;
  }
  // A result that does not fit with its terminator is refused, not cut.
  if (out.size() + 1 > static_cast<size_t>(size)) return 0;
  out.copy(dest, out.size());
  dest[out.size()] = 0;
  return static_cast<int32_t>(out.size());
}

int32_t IntoCString(CString& dest, const char* path, bool shortForm) {
  const std::string source = path != nullptr ? path : "";  // the path may be dest's own text
  // Larger than kWorkSize, so the size test in OnDiskForm cannot fail here.
  char* buffer = dest.GetBuffer(520);
  const int32_t n = OnDiskForm(buffer, path != nullptr ? source.c_str() : nullptr, 520, shortForm);
  // With n at 0, after a failure or a null path, this empties dest.
  dest.ReleaseBuffer(n);
  return n;
}

}  // namespace

int32_t PathTrueCase(char* dest, const char* path, int32_t size) {
  return OnDiskForm(dest, path, size, false);
}
int32_t PathTrueCase(WCHAR* dest, const WCHAR* path, int32_t size) {
  return OnDiskForm(dest, path, size, false);
}
int32_t PathShortForm(char* dest, const char* path, int32_t size) {
  return OnDiskForm(dest, path, size, true);
}
int32_t PathShortForm(WCHAR* dest, const WCHAR* path, int32_t size) {
  return OnDiskForm(dest, path, size, true);
}
int32_t PathTrueCaseStr(CString& dest, const char* path) {
  return IntoCString(dest, path, false);
}
int32_t PathShortFormStr(CString& dest, const char* path) {
  return IntoCString(dest, path, true);
}
