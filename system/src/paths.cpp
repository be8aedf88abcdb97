// Path helpers on narrow (1252) and wide text: one template per helper, instantiated for both
// character types. Results that are built go through a work string first, so a destination may be
// the path's own buffer.
#include "system/paths.h"

#include <cstring>
#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "textlib/casecmp.h"

#include "path_chars.h"

namespace {

using system_detail::IsSep;
using system_detail::IsSepOrColon;
using system_detail::Length;
using system_detail::Text;



// At most max characters of a terminated text (max < 0: all of it).
template <typename Ch>
int LengthUpTo(const Ch* text, int max) {
  if (text == nullptr) return 0;
  // max is tested before text[n] is read, so a counted text needs no terminator.
  int n = 0;
  while ((max < 0 || n < max) && text[n] != 0) ++n;
  return n;
}

// "C:\d\a.txt" gives 5 and "C:a.txt" gives 2. A path that ends in a separator gives its own
// length, which means an empty name. With a length of 0 or less nothing is read.
template <typename Ch>
int NameOffset(int length, const Ch* path) {
  for (int i = length - 1; i >= 0; --i)
    if (IsSepOrColon(path[i])) return i + 1;
  return 0;
}

// Index of the dot that starts the extension, or -1. The backward scan stops at '\' and '/', and
// also at ':' when stopAtColon is set.
template <typename Ch>
int ExtensionDot(int length, const Ch* path, bool stopAtColon) {
  for (int i = length - 1; i >= 0; --i) {
    const Ch c = path[i];
    // A dot that begins a name starts no extension, so ".profile" gives -1. Only the last dot
    // counts: "a.b.c" gives 3.
    if (c == '.') return (i == 0 || IsSepOrColon(path[i - 1])) ? -1 : i;
    // Without stopAtColon the scan goes on past a ':', so "a.b:c" still finds the dot at 1.
    if (IsSep(c) || (stopAtColon && c == ':')) return -1;
  }
  return -1;
}

// Stores text when it fits (terminator included), else an empty text and 0.
template <typename Ch>
int Store(Ch* dest, const Ch* text, int n, int size) {
  if (dest == nullptr || size <= 0) return 0;
  // Nothing is cut to fit. A result of 0 therefore means an empty text as well as one that was too
  // long.
  if (n > size - 1) {
    dest[0] = 0;
    return 0;
  }
  // The regions may overlap, as when a caller copies the name part of a buffer to the start of the
  // same buffer; memcpy would not allow that.
  if (n > 0) std::memmove(dest, text, static_cast<size_t>(n) * sizeof(Ch));
  dest[n] = 0;
  return n;
}

template <typename Ch>
int Store(Ch* dest, const Text<Ch>& text, int size) {
  return Store(dest, text.data(), static_cast<int>(text.size()), size);
}

// The caller owns the block and frees it with delete[]. An empty text still gets a block, holding
// just the terminator.
template <typename Ch>
Ch* Allocate(const Ch* text, int n, int* outLength) {
  if (n < 0) n = 0;
  Ch* block = new Ch[static_cast<size_t>(n) + 1];
  if (n > 0) std::memcpy(block, text, static_cast<size_t>(n) * sizeof(Ch));
  block[n] = 0;
  if (outLength != nullptr) *outLength = n;
  return block;
}

// The full path into a MAX_PATH buffer; false (and an empty text) when it fails or is longer.
bool FullPath(const char* path, Text<char>* out) {
  out->clear();
  if (path == nullptr) return false;
  char buffer[MAX_PATH];
  const DWORD n = GetFullPathNameA(path, MAX_PATH, buffer, nullptr);
  // A buffer that is too small makes the call return the size needed, terminator included, so n >=
  // MAX_PATH means that nothing usable was written.
  if (n == 0 || n >= MAX_PATH) return false;
  out->assign(buffer, n);
  return true;
}
bool FullPath(const WCHAR* path, Text<WCHAR>* out) {
  out->clear();
  if (path == nullptr) return false;
  WCHAR buffer[MAX_PATH];
  const DWORD n = GetFullPathNameW(path, MAX_PATH, buffer, nullptr);
  if (n == 0 || n >= MAX_PATH) return false;
  out->assign(buffer, n);
  return true;
}

// This pair of overloads and the ones after it let the templates reach the narrow or the wide
// system call through one name.
DWORD Attributes(const char* path) {
  return GetFileAttributesA(path);
}
DWORD Attributes(const WCHAR* path) {
  return GetFileAttributesW(path);
}
BOOL MakeDirectory(const char* path) {
  return CreateDirectoryA(path, nullptr);
}
BOOL MakeDirectory(const WCHAR* path) {
  return CreateDirectoryW(path, nullptr);
}
int CompareNoCase(const char* a, const char* b, int n) {
  return MemICompare(a, b, n);
}
int CompareNoCase(const WCHAR* a, const WCHAR* b, int n) {
  return MemICompareW(a, b, n);
}
DWORD ModulePath(char* buffer, DWORD size) {
  return GetModuleFileNameA(nullptr, buffer, size);
}
DWORD ModulePath(WCHAR* buffer, DWORD size) {
  return GetModuleFileNameW(nullptr, buffer, size);
}

// ASCII letters only, which is enough for drive letters; other characters come back unchanged.
template <typename Ch>
Ch Upper(Ch c) {
  return (c >= 'a' && c <= 'z') ? static_cast<Ch>(c - 'a' + 'A') : c;
}

// The drive test of a path that begins with a character and ':': the drive must be present.
template <typename Ch>
bool DrivePresent(const Ch* path) {
  const Ch letter = Upper(path[0]);
  if (letter < 'A' || letter > 'Z') return false;
  // Bit 0 of the mask is drive A, so drive C is tested in bit 2. Letters were checked above, which
  // keeps the shift between 0 and 25.
  return (GetLogicalDrives() >> (letter - 'A')) & 1;
}

// Returns a pointer into path, not a copy, so it lives as long as the path's buffer. A negative
// length counts as 0 and gives path itself with an empty name.
template <typename Ch>
const Ch* NamePartT(int length, const Ch* path, int* nameLength) {
  if (length < 0) length = 0;
  const int offset = NameOffset(length, path);
  if (nameLength != nullptr) *nameLength = length - offset;
  return path + offset;
}

// Without an extension the result points at the end of the path, which reads as an empty text when
// length is the full length. For "a.txt" the dot is at 1 and the length is 5 - 1 - 1 = 3.
template <typename Ch>
const Ch* ExtensionT(int length, const Ch* path, int* extensionLength) {
  if (length < 0) length = 0;
  const int dot = ExtensionDot(length, path, false);
  if (extensionLength != nullptr) *extensionLength = dot < 0 ? 0 : length - dot - 1;
  return dot < 0 ? path + length : path + dot + 1;
}

// "\\srv\share" gives 5 and "C:\a" gives 2, in both cases without the separator that follows. A
// path with neither form of root gives 0.
template <typename Ch>
int RootLengthT(const Ch* p) {
  if (p == nullptr) return 0;
  if (IsSep(p[0]) && IsSep(p[1])) {
    int i = 2;
    while (p[i] != 0 && !IsSep(p[i])) {
      // A ':' ends a server name and belongs to the root: "\\srv:x" gives 6.
      if (p[i] == ':') return i + 1;
      ++i;
    }
    return i;
  }
  for (int i = 0; p[i] != 0; ++i) {
    if (IsSep(p[i])) return 0;
    if (p[i] == ':') return (IsSep(p[i + 1]) && IsSep(p[i + 2])) ? i + 2 : i + 1;
  }
  return 0;
}

// Returns the offset behind the first n levels and their last separator. The root counts as level
// one: in "C:\a\b" one level gives 3 and two give 5. A path with fewer levels gives its whole
// length.
template <typename Ch>
int SkipLevelsT(const Ch* path, int n) {
  if (n <= 0 || path == nullptr) return 0;
  const int root = RootLengthT(path);
  int pos = root;
  // The separator behind the root is passed without being counted, since the root itself already
  // is level one.
  if (IsSep(path[pos])) ++pos;
  int levels = root > 0 ? 1 : 0;
  while (path[pos] != 0 && levels < n) {
    if (IsSep(path[pos])) ++levels;
    ++pos;
  }
  return pos;
}

// Stops at ':' as well as at a separator, so "C:\a" gives 1 and a path that starts with a
// separator gives 0. path must not be null.
template <typename Ch>
int FirstComponentLengthT(const Ch* path) {
  int n = 0;
  while (path[n] != 0 && !IsSepOrColon(path[n])) ++n;
  return n;
}

template <typename Ch>
int EndsWithSeparatorT(const Ch* path, int length) {
  if (length < 0) length = Length(path);
  return length > 0 && IsSep(path[length - 1]) ? 1 : 0;
}

// Returns the upper-case character code of the drive, not a number from 0. A path that names no
// drive is expanded first, so a relative one gives the current directory's drive.
template <typename Ch>
int DriveLetterT(const Ch* path) {
  if (path == nullptr) return -1;
  Ch c;
  if (path[0] != 0 && path[1] == ':') {
    c = path[0];
  } else {
    Text<Ch> full;
    if (!FullPath(path, &full)) return -1;
    c = full[0];
  }
  c = Upper(c);
  // A server path expands to a text that starts with '\', whose code lies above 'Z', and so gives
  // -1.
  return c <= 'Z' ? static_cast<int>(c) : -1;
}

template <typename Ch>
int CopyNameT(Ch* dest, int length, const Ch* path, int size) {
  int n;
  const Ch* name = NamePartT(length, path, &n);
  return Store(dest, name, n, size);
}

// The title's range in the name part: up to the dot of its extension.
template <typename Ch>
int TitleEnd(int length, const Ch* path) {
  // ExtensionDot stops at the same characters as NameOffset and passes over a dot that begins the
  // name, so the end found here never lies before the name's start.
  const int dot = ExtensionDot(length, path, true);
  return dot < 0 ? length : dot;
}

// The title is the name without its last extension: "C:\d\a.tar.gz" gives "a.tar", and ".profile"
// stays whole.
template <typename Ch>
int CopyTitleT(Ch* dest, int length, const Ch* path, int size) {
  if (length < 0) length = 0;
  const int start = NameOffset(length, path);
  return Store(dest, path + start, TitleEnd(length, path) - start, size);
}

template <typename Ch>
int CopyExtensionT(Ch* dest, int length, const Ch* path, int size) {
  int n;
  const Ch* extension = ExtensionT(length, path, &n);
  return Store(dest, extension, n, size);
}

// Copies up to and including the last separator or ':', so "C:\d\a" gives "C:\d\" and a bare name
// gives an empty text.
template <typename Ch>
int CopyDirectoryPartT(Ch* dest, int length, const Ch* path, int size) {
  if (length < 0) length = 0;
  return Store(dest, path, NameOffset(length, path), size);
}

template <typename Ch>
int CopyFullDirectoryT(Ch* dest, const Ch* path, int size) {
  Text<Ch> full;
  // full is empty after a failure, so this stores an empty text and returns 0.
  if (!FullPath(path, &full)) return Store(dest, full, size);
  return Store(dest, full.data(), NameOffset(static_cast<int>(full.size()), full.data()), size);
}

template <typename Ch>
Ch* DirectoryAllocT(const Ch* path, int* outLength) {
  Text<Ch> full;
  // The result can be ignored because a failure leaves full empty; the caller then gets a block
  // with an empty text and not a null pointer.
  FullPath(path, &full);
  return Allocate(full.data(), NameOffset(static_cast<int>(full.size()), full.data()), outLength);
}

// Works on the text as given; unlike DirectoryAllocT it does not expand a relative path.
template <typename Ch>
Ch* DirectoryPartAllocT(int length, const Ch* path, int* outLength) {
  if (length < 0) length = 0;
  return Allocate(path, NameOffset(length, path), outLength);
}

template <typename Ch>
Ch* TitleAllocT(int length, const Ch* path, int* outLength) {
  if (length < 0) length = 0;
  const int start = NameOffset(length, path);
  return Allocate(path + start, TitleEnd(length, path) - start, outLength);
}

// Works in place, so the buffer must have room for length + 2 characters. A separator of either
// kind at the end is kept as it is. An empty path becomes a lone separator.
template <typename Ch>
int AddSeparatorCharT(Ch separator, Ch* path, int length) {
  if (length < 0) length = Length(path);
  if (length > 0 && IsSep(path[length - 1])) return length;
  // A length shorter than the text cuts the path here, because the terminator goes right behind
  // the new separator.
  path[length] = separator;
  path[length + 1] = 0;
  return length + 1;
}

// Takes away a single separator and does not spare a root: "C:\" becomes "C:".
template <typename Ch>
int RemoveSeparatorT(Ch* path, int length) {
  if (length < 0) length = Length(path);
  if (length > 0 && IsSep(path[length - 1])) path[--length] = 0;
  return length;
}

template <typename Ch>
void ConvertSlashes(Ch* text, int n, Ch direction) {
  // A direction of 0 means '/'; any other character than '/' and 0 means '\'.
  const bool toSlash = direction == '/' || direction == 0;
  for (int i = 0; i < n; ++i) {
    if (toSlash && text[i] == '\\') text[i] = '/';
    if (!toSlash && text[i] == '/') text[i] = '\\';
  }
}

template <typename Ch>
int SetSlashesT(Ch* path, Ch direction) {
  if (path == nullptr) return 0;
  const int n = Length(path);
  ConvertSlashes(path, n, direction);
  return n;
}

// Unlike the functions that end in Store, this one cuts a long source to size - 1 characters and
// returns the length that was copied.
template <typename Ch>
int CopySlashesT(Ch* dest, const Ch* source, int size, Ch direction) {
  if (dest == nullptr) return 0;
  if (size <= 1) {
    if (size == 1) dest[0] = 0;
    return 0;
  }
  // The bound is also the limit for reading, so a long source is not scanned to its end.
  const int n = LengthUpTo(source, size - 1);
  // The copy comes first and the slashes are converted in dest, so the source changes only where
  // the two overlap.
  if (n > 0) std::memmove(dest, source, static_cast<size_t>(n) * sizeof(Ch));
  dest[n] = 0;
  ConvertSlashes(dest, n, direction);
  return n;
}

// Shortens the path in place and returns its new length. "C:\a\b" becomes "C:\a". A path that ends
// in a separator loses just that, "C:\a\" becoming "C:\a", and a bare name becomes empty.
template <typename Ch>
int ParentT(int length, Ch* path) {
  if (length < 0) length = 0;
  int i = length - 1;
  while (i >= 0 && !IsSepOrColon(path[i])) --i;
  if (i < 0) {
    path[0] = 0;
    return 0;
  }
  // The separator is cut when an ordinary character stands before it. Behind a ':' or another
  // separator, or at the very start, it belongs to the root and stays: "C:\a" becomes "C:\" and
  // "\a" becomes "\".
  if (i > 0 && !IsSepOrColon(path[i - 1])) {
    path[i] = 0;
    return i;
  }
  path[i + 1] = 0;
  return i + 1;
}

// One separator is taken off the end of the directory and one off the start of the name before '\'
// goes between them, so "C:\" and "\a" give "C:\a". An empty directory gives "\a".
template <typename Ch>
int JoinT(int directoryLength, Ch* dest, const Ch* directory, const Ch* name, int size) {
  if (size <= 1 || dest == nullptr) return 0;
  int dl = directoryLength < 0 ? Length(directory) : directoryLength;
  // Overrides a length passed together with a null directory, so that directory[dl - 1] is not
  // read.
  if (directory == nullptr) dl = 0;
  if (dl > 0 && IsSep(directory[dl - 1])) --dl;
  if (name != nullptr && IsSep(name[0])) ++name;
  const int nl = Length(name);
  // This return leaves dest as it was, whereas Store would empty it. The 1 is the separator, and
  // size - 1 leaves room for the terminator.
  if (dl + 1 + nl > size - 1) return 0;
  Text<Ch> out(directory, static_cast<size_t>(dl));
  out.push_back('\\');
  out.append(name, static_cast<size_t>(nl));
  return Store(dest, out, size);
}

// Puts the new extension before the existing one: "a.txt" with "bak" gives "a.bak.txt", and "a"
// gives "a.bak".
template <typename Ch>
int InsertExtensionT(int length, Ch* dest, const Ch* path, const Ch* extension, int size) {
  if (size < 1 || dest == nullptr) return 0;
  if (length < 0) length = 0;
  static const Ch kEmpty[1] = {0};
  if (extension == nullptr) extension = kEmpty;
  // The extension may come as "*.bak", ".bak" or "bak"; the star must go first so that the dot
  // behind it is seen.
  if (extension[0] == '*') ++extension;
  if (extension[0] == '.') ++extension;
  int point = length;
  // This scan, unlike ExtensionDot, also takes a dot that begins the name, so ".x" with "bak"
  // gives ".bak.x".
  for (int i = length - 1; i >= 0 && !IsSepOrColon(path[i]); --i) {
    if (path[i] == '.') {
      point = i;
      break;
    }
  }
  Text<Ch> out(path, static_cast<size_t>(point));
  out.push_back('.');
  out.append(extension);
  out.append(path + point, static_cast<size_t>(length - point));
  return Store(dest, out, size);
}

// "a.txt" with "bak" gives "a.bak", and a path without an extension gets one added. A null or
// empty extension, or a lone "." or "*.", takes the old one away: "a.txt" gives "a".
template <typename Ch>
int ReplaceExtensionT(int length, Ch* dest, const Ch* path, const Ch* extension, int size) {
  if (size < 1 || dest == nullptr) return 0;
  if (length < 0) length = 0;
  static const Ch kEmpty[1] = {0};
  if (extension == nullptr) extension = kEmpty;
  if (extension[0] == '*') ++extension;
  const int dot = ExtensionDot(length, path, true);
  Text<Ch> out(path, static_cast<size_t>(dot < 0 ? length : dot));
  if (extension[0] == '.') ++extension;
  // The dot is written only when text follows it, so removing an extension leaves no dot at the
  // end.
  if (extension[0] != 0) {
    out.push_back('.');
    out.append(extension);
  }
  return Store(dest, out, size);
}

// Keeps the directory part and puts name behind it. A null name leaves just the directory part,
// which ModuleDirectoryT relies on. A negative nameLength takes the whole name, any other at most
// that many characters.
template <typename Ch>
int ReplaceNameT(int length, Ch* dest, const Ch* path, const Ch* name, int size, int nameLength) {
  if (size < 1 || dest == nullptr) return 0;
  if (length < 0) length = 0;
  Text<Ch> out(path, static_cast<size_t>(NameOffset(length, path)));
  if (name != nullptr) out.append(name, static_cast<size_t>(LengthUpTo(name, nameLength)));
  return Store(dest, out, size);
}

// "C:\d\a.txt" with the title "b" gives "C:\d\b.txt". For ".txt" the title goes in front of the
// dot and gives "b.txt". A null title leaves the directory and the extension.
template <typename Ch>
int ReplaceTitleT(int length, Ch* dest, const Ch* path, const Ch* title, int size,
                  int titleLength) {
  if (size < 1 || dest == nullptr) return 0;
  if (length < 0) length = 0;
  const int start = NameOffset(length, path);
  int extension = length;  // here a leading dot of the name starts the extension too
  for (int i = length - 1; i >= start; --i) {
    if (path[i] == '.') {
      extension = i;
      break;
    }
  }
  Text<Ch> out(path, static_cast<size_t>(start));
  if (title != nullptr) out.append(title, static_cast<size_t>(LengthUpTo(title, titleLength)));
  out.append(path + extension, static_cast<size_t>(length - extension));
  return Store(dest, out, size);
}

// Moves the name part behind another directory: "C:\d\a.txt" with "D:\x" gives "D:\x\a.txt". A
// negative directoryLength takes the whole directory.
template <typename Ch>
int ReplaceDirectoryT(int length, Ch* dest, const Ch* path, const Ch* directory, int size,
                      int directoryLength) {
  if (size < 1 || dest == nullptr) return 0;
  if (length < 0) length = 0;
  const int start = NameOffset(length, path);
  const int dl = LengthUpTo(directory, directoryLength);
  Text<Ch> out;
  if (dl > 0) out.assign(directory, static_cast<size_t>(dl));
  // The test for 0 comes first and keeps directory[dl - 1] from being read before the start. An
  // empty directory therefore gives "\a.txt".
  if (dl == 0 || !IsSep(directory[dl - 1])) out.push_back('\\');
  out.append(path + start, static_cast<size_t>(length - start));
  return Store(dest, out, size);
}

// Returns 0 when nothing is found, 1 for a file, 2 for a directory and 3 for the root of a drive.
template <typename Ch>
int ExistsKindT(const Ch* path) {
  if (path == nullptr) return 0;
  if (path[0] != 0 && path[1] == ':') {
    // An absent drive is answered from the drive mask, before any attributes are asked for.
    if (!DrivePresent(path)) return 0;
    if (IsSep(path[2]) && path[3] == 0) return 3;
    // A bare "C:" means the current directory of that drive. Its full path has three characters,
    // "C:\", exactly when that directory is the root.
    if (path[2] == 0) {
      Text<Ch> full;
      if (!FullPath(path, &full)) return 0;
      return full.size() == 3 ? 3 : 2;
    }
  }
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

// Creates the missing levels of a directory path from the top down. Returns 2 when the directory
// was there already, 1 when this call created at least one level and 0 on failure. Levels made
// before a failure stay.
template <typename Ch>
int CreateDirectoryPathNT(const Ch* path, int n) {
  if (path == nullptr) return 0;
  if (path[0] != 0 && path[1] == ':' && !DrivePresent(path)) return 0;
  Text<Ch> full;
  if (!FullPath(path, &full) || full.empty()) return 0;
  size_t len = full.size();
  // A full path that ends in ":\" is the root of a drive, which needs no creating.
  if (len > 2 && full[len - 2] == ':' && IsSep(full[len - 1])) return 2;
  if (n > 0) {
    const int pathLength = Length(path);
    // The value 0xFFFF asks for the path's own directory part, so a file's path can be passed to
    // create the directory it goes into.
    if (n == 0xFFFF) n = NameOffset(pathLength, path);
    // n counts characters of the path as given, while full may be longer at the front, so the
    // difference is taken off the end. "sub\f.txt" has n = 4 of 9; with "C:\w\sub\f.txt" the cut
    // of 5 leaves "C:\w\sub\".
    const int cut = pathLength - n;
    if (cut > 0) {
      // Keeps len at 1 or more, which the access to full[len - 1] below needs.
      if (static_cast<size_t>(cut) >= len) return 0;
      len -= static_cast<size_t>(cut);
    }
  }
  // The separator at the end goes, or the loop below would meet an empty last level and fail.
  if (IsSep(full[len - 1])) --len;
  full.resize(len);
  size_t pos = 0;
  if (len >= 2 && IsSep(full[0]) && IsSep(full[1])) {
    // UNC: the server is passed over and the share is taken like a drive.
    pos = 2;
    while (pos < len && !IsSep(full[pos])) ++pos;
    // Just a server name, with no share behind it: nothing can be created there.
    if (pos >= len) return 2;
    ++pos;
  }
  const DWORD attributes = Attributes(full.c_str());
  // When the whole path exists the walk is skipped; a file in its place is a failure.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 0;
  while (pos < len && !IsSep(full[pos])) ++pos;  // the drive or the share
  // Once a level is missing, those below it cannot exist either, so their attributes are no longer
  // asked for.
  bool missing = false;
  bool created = false;
  while (pos < len) {
    const size_t start = pos + 1;
    size_t end = start;
    while (end < len && !IsSep(full[end])) ++end;
    if (end == start) return 0;  // an empty level
    // Each level is addressed by the full path from the start up to its end, which does not depend
    // on the current directory.
    const Text<Ch> level = full.substr(0, end);
    if (!missing && Attributes(level.c_str()) != INVALID_FILE_ATTRIBUTES) {
      pos = end;
      continue;
    }
    missing = true;
    if (MakeDirectory(level.c_str())) {
      created = true;
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      // A level that another process or thread created since the check is accepted; any other
      // error ends the walk.
      return 0;
    }
    pos = end;
  }
  return created ? 1 : 0;
}

// Returns the place of the path's extension in a list separated by ';', counted from 1, or 0.
// "a.doc" in "txt;doc" gives 2. The entries carry no dot, and case is ignored.
template <typename Ch>
int ExtensionInListT(const Ch* path, const Ch* list, int length) {
  if (path == nullptr || list == nullptr || list[0] == 0) return 0;
  if (length < 0) length = 0;
  const int dot = ExtensionDot(length, path, true);
  const Ch* extension = dot < 0 ? path + length : path + dot + 1;
  const int n = dot < 0 ? 0 : length - dot - 1;
  int number = 1;
  const Ch* entry = list;
  for (;;) {
    int el = 0;
    while (entry[el] != 0 && entry[el] != ';') ++el;
    // The lengths must agree first, so "doc" does not match "docx". A path without an extension
    // can match only an empty entry.
    if (el == n && CompareNoCase(entry, extension, n) == 0) return number;
    if (entry[el] == 0) return 0;
    entry += el + 1;
    ++number;
  }
}

template <typename Ch>
int ModuleFileNameT(Ch* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // A null module handle means the program file of the running process.
  const DWORD n = ModulePath(buffer, static_cast<DWORD>(size));
  // A return value equal to size means that the path was cut, so it is treated as a failure and
  // the buffer emptied.
  if (n == 0 || n >= static_cast<DWORD>(size)) {
    buffer[0] = 0;
    return 0;
  }
  return static_cast<int>(n);
}

// The buffer must hold the whole file name first, so a size that fits just the directory gives 0.
template <typename Ch>
int ModuleDirectoryT(Ch* buffer, int size) {
  const int n = ModuleFileNameT(buffer, size);
  if (n == 0) return 0;
  // Source and destination are the same buffer, which works because ReplaceNameT builds its result
  // apart. The cast gives the null name a type from which Ch can be deduced. "C:\p\a.exe" becomes
  // "C:\p\".
  return ReplaceNameT(n, buffer, buffer, static_cast<const Ch*>(nullptr), size, 0);
}

}  // namespace

const char* PathNamePart(int length, const char* path, int* nameLength) {
  return NamePartT(length, path, nameLength);
}
const WCHAR* PathNamePart(int length, const WCHAR* path, int* nameLength) {
  return NamePartT(length, path, nameLength);
}
// The length argument is ignored and the path is measured instead, so it must be terminated; a
// null path gives 0.
int PathNameOffset(int, const char* path) {
  return NameOffset(Length(path), path);
}
int PathNameOffset(int, const WCHAR* path) {
  return NameOffset(Length(path), path);
}
const char* PathExtension(int length, const char* path, int* extensionLength) {
  return ExtensionT(length, path, extensionLength);
}
const WCHAR* PathExtension(int length, const WCHAR* path, int* extensionLength) {
  return ExtensionT(length, path, extensionLength);
}
int PathRootLength(const char* path) {
  return RootLengthT(path);
}
int PathRootLength(const WCHAR* path) {
  return RootLengthT(path);
}
// normalise.cpp uses this pair to find where the protected levels end.
int PathSkipLevels(const char* path, int levels) {
  return SkipLevelsT(path, levels);
}
int PathSkipLevels(const WCHAR* path, int levels) {
  return SkipLevelsT(path, levels);
}
int PathFirstComponentLength(const char* path) {
  return FirstComponentLengthT(path);
}
int PathFirstComponentLength(const WCHAR* path) {
  return FirstComponentLengthT(path);
}
int PathEndsWithSeparator(const char* path, int length) {
  return EndsWithSeparatorT(path, length);
}
int PathEndsWithSeparator(const WCHAR* path, int length) {
  return EndsWithSeparatorT(path, length);
}
int PathDriveLetter(const char* path) {
  return DriveLetterT(path);
}
int PathDriveLetter(const WCHAR* path) {
  return DriveLetterT(path);
}

int PathCopyName(char* dest, int length, const char* path, int size) {
  return CopyNameT(dest, length, path, size);
}
int PathCopyName(WCHAR* dest, int length, const WCHAR* path, int size) {
  return CopyNameT(dest, length, path, size);
}
int PathCopyTitle(char* dest, int length, const char* path, int size) {
  return CopyTitleT(dest, length, path, size);
}
int PathCopyTitle(WCHAR* dest, int length, const WCHAR* path, int size) {
  return CopyTitleT(dest, length, path, size);
}
int PathCopyExtension(char* dest, int length, const char* path, int size) {
  return CopyExtensionT(dest, length, path, size);
}
int PathCopyExtension(WCHAR* dest, int length, const WCHAR* path, int size) {
  return CopyExtensionT(dest, length, path, size);
}
int PathCopyDirectoryPart(char* dest, int length, const char* path, int size) {
  return CopyDirectoryPartT(dest, length, path, size);
}
int PathCopyDirectoryPart(WCHAR* dest, int length, const WCHAR* path, int size) {
  return CopyDirectoryPartT(dest, length, path, size);
}
int PathCopyFullDirectory(char* dest, const char* path, int size) {
  return CopyFullDirectoryT(dest, path, size);
}
int PathCopyFullDirectory(WCHAR* dest, const WCHAR* path, int size) {
  return CopyFullDirectoryT(dest, path, size);
}

// The result is a block for the caller to free with delete[], as with the other Alloc functions
// here.
char* PathDirectoryAlloc(const char* path, int* outLength) {
  return DirectoryAllocT(path, outLength);
}
WCHAR* PathDirectoryAlloc(const WCHAR* path, int* outLength) {
  return DirectoryAllocT(path, outLength);
}
char* PathDirectoryPartAlloc(int length, const char* path, int* outLength) {
  return DirectoryPartAllocT(length, path, outLength);
}
WCHAR* PathDirectoryPartAlloc(int length, const WCHAR* path, int* outLength) {
  return DirectoryPartAllocT(length, path, outLength);
}
char* PathTitleAlloc(int length, const char* path, int* outLength) {
  return TitleAllocT(length, path, outLength);
}
WCHAR* PathTitleAlloc(int length, const WCHAR* path, int* outLength) {
  return TitleAllocT(length, path, outLength);
}

int PathAddSeparator(char* path, int length) {
  return AddSeparatorCharT('\\', path, length);
}
int PathAddSeparator(WCHAR* path, int length) {
  // The literal needs the wide type, since the template deduces one Ch from both the separator and
  // the path.
  return AddSeparatorCharT(u'\\', path, length);
}
int PathAddSeparatorChar(char separator, char* path, int length) {
  return AddSeparatorCharT(separator, path, length);
}
int PathAddSeparatorChar(WCHAR separator, WCHAR* path, int length) {
  return AddSeparatorCharT(separator, path, length);
}
int PathRemoveSeparator(char* path, int length) {
  return RemoveSeparatorT(path, length);
}
int PathRemoveSeparator(WCHAR* path, int length) {
  return RemoveSeparatorT(path, length);
}
int PathSetSlashes(char* path, char direction) {
  return SetSlashesT(path, direction);
}
int PathSetSlashes(WCHAR* path, WCHAR direction) {
  return SetSlashesT(path, direction);
}
int PathParent(int length, char* path) {
  return ParentT(length, path);
}
int PathParent(int length, WCHAR* path) {
  return ParentT(length, path);
}

int PathJoin(int directoryLength, char* dest, const char* directory, const char* name, int size) {
  return JoinT(directoryLength, dest, directory, name, size);
}
int PathJoin(int directoryLength, WCHAR* dest, const WCHAR* directory, const WCHAR* name,
             int size) {
  return JoinT(directoryLength, dest, directory, name, size);
}
int PathInsertExtension(int length, char* dest, const char* path, const char* extension, int size) {
  return InsertExtensionT(length, dest, path, extension, size);
}
int PathInsertExtension(int length, WCHAR* dest, const WCHAR* path, const WCHAR* extension,
                        int size) {
  return InsertExtensionT(length, dest, path, extension, size);
}
int PathReplaceExtension(int length, char* dest, const char* path, const char* extension,
                         int size) {
  return ReplaceExtensionT(length, dest, path, extension, size);
}
int PathReplaceExtension(int length, WCHAR* dest, const WCHAR* path, const WCHAR* extension,
                         int size) {
  return ReplaceExtensionT(length, dest, path, extension, size);
}
int PathReplaceName(int length, char* dest, const char* path, const char* name, int size,
                    int nameLength) {
  return ReplaceNameT(length, dest, path, name, size, nameLength);
}
int PathReplaceName(int length, WCHAR* dest, const WCHAR* path, const WCHAR* name, int size,
                    int nameLength) {
  return ReplaceNameT(length, dest, path, name, size, nameLength);
}
int PathReplaceTitle(int length, char* dest, const char* path, const char* title, int size,
                     int titleLength) {
  return ReplaceTitleT(length, dest, path, title, size, titleLength);
}
int PathReplaceTitle(int length, WCHAR* dest, const WCHAR* path, const WCHAR* title, int size,
                     int titleLength) {
  return ReplaceTitleT(length, dest, path, title, size, titleLength);
}
int PathReplaceDirectory(int length, char* dest, const char* path, const char* directory, int size,
                         int directoryLength) {
  return ReplaceDirectoryT(length, dest, path, directory, size, directoryLength);
}
int PathReplaceDirectory(int length, WCHAR* dest, const WCHAR* path, const WCHAR* directory,
                         int size, int directoryLength) {
  return ReplaceDirectoryT(length, dest, path, directory, size, directoryLength);
}
int PathCopySlashes(char* dest, const char* source, int size, char direction) {
  return CopySlashesT(dest, source, size, direction);
}
int PathCopySlashes(WCHAR* dest, const WCHAR* source, int size, WCHAR direction) {
  return CopySlashesT(dest, source, size, direction);
}

int PathExistsKind(const char* path) {
  return ExistsKindT(path);
}
int PathExistsKind(const WCHAR* path) {
  return ExistsKindT(path);
}
// A count of 0 takes the whole path as the directory to create.
int CreateDirectoryPath(const char* path) {
  return CreateDirectoryPathNT(path, 0);
}
int CreateDirectoryPath(const WCHAR* path) {
  return CreateDirectoryPathNT(path, 0);
}
// A length of 0 or less takes the whole path, and 0xFFFF its directory part; other values take
// that many characters from its start.
int CreateDirectoryPathN(const char* path, int length) {
  return CreateDirectoryPathNT(path, length);
}
int CreateDirectoryPathN(const WCHAR* path, int length) {
  return CreateDirectoryPathNT(path, length);
}
int ExtensionInList(const char* path, const char* list, int length) {
  return ExtensionInListT(path, list, length);
}
int ExtensionInList(const WCHAR* path, const WCHAR* list, int length) {
  return ExtensionInListT(path, list, length);
}
int ModuleFileName(char* buffer, int size) {
  return ModuleFileNameT(buffer, size);
}
int ModuleFileName(WCHAR* buffer, int size) {
  return ModuleFileNameT(buffer, size);
}
int ModuleDirectory(char* buffer, int size) {
  return ModuleDirectoryT(buffer, size);
}
int ModuleDirectory(WCHAR* buffer, int size) {
  return ModuleDirectoryT(buffer, size);
}

// The Sz forms measure a terminated path themselves. A null path has length 0, so this one returns
// null and a name length of 0.
const char* PathNamePartSz(const char* path, int* nameLength) {
  return NamePartT(Length(path), path, nameLength);
}
int PathCopyNameSz(char* dest, const char* path, int size) {
  return CopyNameT(dest, Length(path), path, size);
}
int PathCopyTitleSz(char* dest, const char* path, int size) {
  return CopyTitleT(dest, Length(path), path, size);
}
int ExtensionInListSz(const char* path, const char* list) {
  return ExtensionInListT(path, list, Length(path));
}
