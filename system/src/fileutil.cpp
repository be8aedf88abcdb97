// Whole-file operations over the platform's file functions: sizes, times, queries, whole-file
// reads and writes, forced deletion, tree deletion and the PATH search.
#include "system/fileutil.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "system/filetime.h"
#include "system/paths.h"
#include "textlib/pattern.h"

namespace {

constexpr size_t kWorkBuffer = 260;  // the walks' path buffer, terminator included

bool HasWildcard(const char* path) {
  return std::strpbrk(path, "*?") != nullptr;
}

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

HANDLE OpenForTimes(const char* path) {
  return CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The folder with a separator behind it, or false when the entry paths could not fit.
bool FolderPrefix(const char* directory, std::string* prefix) {
  if (directory == nullptr || directory[0] == 0) return false;
  *prefix = directory;
  if (!IsSep(prefix->back())) prefix->push_back('\\');
  return prefix->size() + 1 < kWorkBuffer;  // room for "*" and the terminator
}

bool IsFolderLink(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// What a walk does with one entry of a folder; false marks a failure.
using EntryAction = bool (*)(const std::string& path, const WIN32_FIND_DATAA& data, void* context);

// Calls action for every entry of the folder but "." and ".."; false when any call failed or an
// entry's path did not fit the work buffer.
bool Walk(const std::string& prefix, EntryAction action, void* context) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((prefix + "*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool ok = true;
  do {
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    const std::string path = prefix + data.cFileName;
    if (path.size() + 1 > kWorkBuffer) {
      ok = false;  // never cut a path: the entry stays
      continue;
    }
    if (!action(path, data, context)) ok = false;
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return ok;
}

// The end of a tree deletion: the folder goes with flags 0, else the walk's result counts.
int32_t FinishTree(const char* directory, int32_t flags, bool inside) {
  if (flags == 0) return RemoveDirectoryA(directory) ? 1 : 0;
  return inside ? 1 : 0;
}

// A link to a folder at the top of a deletion: removed with flags 0, never entered.
int32_t TreeIsLink(const char* directory, int32_t flags, bool* isLink) {
  const DWORD attributes = GetFileAttributesA(directory);
  *isLink = attributes != INVALID_FILE_ATTRIBUTES && IsFolderLink(attributes);
  if (!*isLink) return 0;
  return flags == 0 && RemoveDirectoryA(directory) ? 1 : 0;
}

bool DeleteEntry(const std::string& path, const WIN32_FIND_DATAA& data, void* context) {
  const int32_t flags = *static_cast<int32_t*>(context);
  if (IsFolderLink(data.dwFileAttributes)) {
    return (flags & DTF_FILESONLY) ? true : RemoveDirectoryA(path.c_str()) != 0;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return DeleteTree(path.c_str(), flags & DTF_FILESONLY) != 0;
  return DeleteFileForced(path.c_str()) != 0;
}

// The values that every level of a filtered deletion shares.
struct Filter {
  int32_t flags;
  int64_t age;           // FILETIME steps
  const char* patterns;  // null: every file
  uint64_t reference;    // FILETIME steps
};

bool DeleteFilteredEntry(const std::string& path, const WIN32_FIND_DATAA& data, void* context) {
  const Filter& f = *static_cast<Filter*>(context);
  if (IsFolderLink(data.dwFileAttributes)) return true;  // never entered, never removed
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return DeleteTreeFiltered(path.c_str(), f.flags & DTF_FILESONLY, f.age, f.patterns,
                              f.reference) != 0;
  const int nameLength = static_cast<int>(std::strlen(data.cFileName));
  if (f.patterns != nullptr && WildMatchList(data.cFileName, nameLength, f.patterns,
                                             PM_IGNORECASE | PM_DROP_DOTSTAR, ';') <= 0)
    return true;
  const uint64_t written = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime;
  if (!(static_cast<int64_t>(f.reference - written) > f.age)) return true;
  return DeleteFileForced(path.c_str()) != 0;
}

// The PATH variable, or an empty text.
std::string SearchPathList() {
  const DWORD needed = GetEnvironmentVariableA("PATH", nullptr, 0);
  if (needed == 0) return std::string();
  std::vector<char> buffer(needed + 1);
  const DWORD n = GetEnvironmentVariableA("PATH", buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return std::string();
  return std::string(buffer.data(), n);
}

bool Accepts(const std::string& candidate, int32_t directory) {
  const int kind = PathExistsKind(candidate.c_str());
  return directory ? kind == 2 : kind == 1;
}

}  // namespace

uint32_t FileSizeOfHandle(HANDLE file) {
  return GetFileSize(file, nullptr);
}

int64_t FileSizeOfStream(FILE* stream) {
  int64_t size;
  return FileSizeOfStream64(stream, &size);
}

int32_t FileSizeByName(const char* path) {
  uint64_t size;
  const int32_t r = FileSizeByName64(path, &size);
  return r == -2 ? -1 : r;  // the 32-bit form reports only the low part; 0xFFFFFFFF is -1
}

int32_t FileSizeOfHandle64(HANDLE file, uint64_t* size) {
  LARGE_INTEGER value;
  if (!GetFileSizeEx(file, &value)) {
    *size = ~uint64_t{0};
    return -1;
  }
  *size = static_cast<uint64_t>(value.QuadPart);
  const uint32_t low = static_cast<uint32_t>(*size);
  return low == 0xFFFFFFFFu ? -2 : static_cast<int32_t>(low);
}

int64_t FileSizeOfStream64(FILE* stream, int64_t* size) {
  if (stream == nullptr) {
    *size = -1;
    return -1;
  }
  const off_t here = ftello(stream);
  if (here < 0 || fseeko(stream, 0, SEEK_END) != 0) {
    *size = -1;
    return -1;
  }
  const off_t end = ftello(stream);
  fseeko(stream, here, SEEK_SET);
  *size = end;
  return end;
}

int32_t FileSizeByName64(const char* path, uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path == nullptr || !GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *size = ~uint64_t{0};
    return -1;
  }
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return data.nFileSizeLow == 0xFFFFFFFFu ? -2 : static_cast<int32_t>(data.nFileSizeLow);
}

int32_t SetFileTimes(const char* path, const FILETIME* lastWrite, const FILETIME* creation,
                     const FILETIME* lastAccess) {
  if (path == nullptr) return 0;
  HANDLE h = OpenForTimes(path);
  if (h == INVALID_HANDLE_VALUE) return 0;
  const BOOL ok = SetFileTime(h, creation, lastAccess, lastWrite);
  CloseHandle(h);
  return ok ? 1 : 0;
}

int32_t SetFileTimesUnix(const char* path, int32_t lastWrite, int32_t creation,
                         int32_t lastAccess) {
  FILETIME w, c, a;
  UnixToFileTime64(lastWrite, &w);
  UnixToFileTime64(creation, &c);
  UnixToFileTime64(lastAccess, &a);
  return SetFileTimes(path, lastWrite >= 0 ? &w : nullptr, creation >= 0 ? &c : nullptr,
                      lastAccess >= 0 ? &a : nullptr);
}

int32_t CopyFileTimes(const char* source, const char* destination) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (source == nullptr || !GetFileAttributesExA(source, GetFileExInfoStandard, &data)) return 0;
  return SetFileTimes(destination, &data.ftLastWriteTime, &data.ftCreationTime,
                      &data.ftLastAccessTime);
}

int32_t FileFindInfo(const char* path, WIN32_FIND_DATAA* data) {
  if (path != nullptr && !HasWildcard(path)) {
    HANDLE h = FindFirstFileA(path, data);
    if (h != INVALID_HANDLE_VALUE) {
      FindClose(h);
      return (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
    }
  }
  data->dwFileAttributes = 0;
  data->nFileSizeHigh = data->nFileSizeLow = 0;
  data->cFileName[0] = 0;
  return 0;
}

int32_t FileAttributeInfo(const char* path, WIN32_FILE_ATTRIBUTE_DATA* data) {
  if (path != nullptr && GetFileAttributesExA(path, GetFileExInfoStandard, data))
    return (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
  data->dwFileAttributes = 0;
  data->nFileSizeHigh = data->nFileSizeLow = 0;
  return 0;
}

int32_t WriteFileData(const char* path, const void* data, int32_t count, int32_t append) {
  if (count < 0 || path == nullptr || (data == nullptr && count > 0)) return 0;
  if (!append) {
    // Through a temporary file renamed over the target: a write that fails midway keeps the old
    // contents byte for byte.
    FILE* stream = OpenReplaceStreamA(path);
    if (stream == nullptr) return 0;
    if (count > 0 &&
        std::fwrite(data, 1, static_cast<size_t>(count), stream) != static_cast<size_t>(count)) {
      const int e = errno;
      AbortReplaceStream(stream);
      SetLastErrorFromErrno(e);
      return 0;
    }
    return CommitReplaceStream(stream) ? 1 : 0;
  }
  HANDLE h =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  bool ok = SetFilePointer(h, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
  DWORD written = 0;
  if (ok && count > 0)
    ok = WriteFile(h, data, static_cast<DWORD>(count), &written, nullptr) &&
         written == static_cast<DWORD>(count);
  // A close can report a late write error; only then is the data known to be there.
  if (!CloseHandle(h)) ok = false;
  return ok ? 1 : 0;
}

int32_t ReadFileData(const char* path, void* buffer, int32_t size) {
  if (size <= 0 || buffer == nullptr) return 0;
  char* out = static_cast<char*>(buffer);
  out[0] = 0;
  if (size == 1) return 0;
  out[1] = 0;
  if (path == nullptr) return 0;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD read = 0;
  const BOOL ok = ReadFile(h, out, static_cast<DWORD>(size - 2), &read, nullptr);
  CloseHandle(h);
  if (!ok && read == 0) {
    out[0] = out[1] = 0;
    return 0;
  }
  out[read] = 0;
  out[read + 1] = 0;
  return static_cast<int32_t>(read);
}

int32_t DeleteFileForced(const char* path) {
  if (path == nullptr) return 0;
  if (DeleteFileA(path)) return 1;
  if (GetLastError() != ERROR_ACCESS_DENIED) return 0;
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileA(path) ? 1 : 0;
}

int32_t DeleteTree(const char* directory, int32_t flags) {
  std::string prefix;
  if (!FolderPrefix(directory, &prefix)) return 0;
  bool isLink;
  const int32_t linkResult = TreeIsLink(directory, flags, &isLink);
  if (isLink) return linkResult;
  const bool inside = Walk(prefix, DeleteEntry, &flags);
  return FinishTree(directory, flags, inside);
}

int32_t DeleteTreeFiltered(const char* directory, int32_t flags, int64_t minimumAge,
                           const char* patterns, uint64_t referenceTime) {
  Filter f{flags, minimumAge, patterns, referenceTime};
  if (referenceTime == 0) {
    // The top call: now, the age in FILETIME steps, an empty list as none.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    f.reference = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    f.age = minimumAge * FILETIME_SECOND;
    if (patterns != nullptr && patterns[0] == 0) f.patterns = nullptr;
  }
  std::string prefix;
  if (!FolderPrefix(directory, &prefix)) return 0;
  bool isLink;
  const int32_t linkResult = TreeIsLink(directory, flags, &isLink);
  if (isLink) return linkResult;
  const bool inside = Walk(prefix, DeleteFilteredEntry, &f);
  return FinishTree(directory, flags, inside);
}

int32_t SearchPathEnv(char* dest, const char* name, int32_t size, const char* extensions,
                      int32_t directory) {
  if (size <= 0 || dest == nullptr) return 0;
  dest[0] = 0;
  if (name == nullptr) return 0;
  if (IsSep(name[0])) ++name;                        // one leading separator is dropped
  const std::string list = SearchPathList() + ";.";  // the current folder comes last
  const std::string fullName = name;
  const size_t dot = fullName.rfind('.');
  const std::string stem =
      dot == std::string::npos || dot == 0 ? fullName : fullName.substr(0, dot);
  const size_t limit = static_cast<size_t>(size) - 1;
  auto deliver = [&](const std::string& candidate) {
    std::memcpy(dest, candidate.c_str(), candidate.size() + 1);
    return static_cast<int32_t>(candidate.size());
  };
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(list.find(';', start), list.size());
    const std::string entry = list.substr(start, end - start) + "\\";
    const std::string plain = entry + fullName;
    if (plain.size() <= limit && Accepts(plain, directory)) return deliver(plain);
    if (extensions != nullptr) {
      const char* e = extensions;
      while (*e) {
        const char* stop = std::strchr(e, ';');
        const size_t length = stop ? static_cast<size_t>(stop - e) : std::strlen(e);
        if (length > 0) {
          std::string candidate = entry + stem;
          if (e[0] != '.') candidate.push_back('.');
          candidate.append(e, length);
          if (candidate.size() <= limit && Accepts(candidate, directory)) return deliver(candidate);
        }
        if (!stop) break;
        e = stop + 1;
      }
    }
    if (end >= list.size()) break;
    start = end + 1;
  }
  dest[0] = 0;
  return 0;
}

int32_t SearchPathEnvStr(CString& dest, const char* name, const char* extensions,
                         int32_t directory) {
  const std::string source = name != nullptr ? name : "";  // name may be dest's own text
  char* buffer = dest.GetBuffer(260);
  const int32_t n =
      SearchPathEnv(buffer, name != nullptr ? source.c_str() : nullptr, 260, extensions, directory);
  dest.ReleaseBuffer(n);
  return n;
}

// --- The 16-bit twins ---

namespace {

// A 16-bit argument in code page 1252. A text with a character that has no 1252 form is not
// converted (a '?' in its place could name another file): ok() is false, get() is null and the
// last error is the given failure. A null text stays null and counts as converted.
class Narrow {
 public:
  Narrow(const WCHAR* text, DWORD failure) {
    if (text == nullptr) return;
    isNull_ = false;
    if (text[0] == 0) return;
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    BOOL usedDefault = FALSE;
    if (needed > 0) {
      text_.resize(static_cast<size_t>(needed));
      const int n =
          WideCharToMultiByte(CP_ACP, 0, text, -1, text_.data(), needed, nullptr, &usedDefault);
      if (n == needed && !usedDefault) {
        text_.resize(static_cast<size_t>(n - 1));  // drop the converted terminator
        return;
      }
    }
    ok_ = false;
    SetLastError(failure);
  }
  bool ok() const { return ok_; }
  // Null for a null or unconvertible text; every 8-bit form fails at once on a null path.
  const char* get() const { return isNull_ || !ok_ ? nullptr : text_.c_str(); }

 private:
  std::string text_;
  bool isNull_ = true;
  bool ok_ = true;
};

// A terminated 1252 text into units (one unit per byte, so size units hold size - 1 bytes).
void Widen(const char* text, WCHAR* dest, int size) {
  dest[0] = 0;
  if (text[0] != 0) MultiByteToWideChar(CP_ACP, 0, text, -1, dest, size);
}

}  // namespace

int32_t FileSizeByName(const WCHAR* path) {
  return FileSizeByName(Narrow(path, ERROR_FILE_NOT_FOUND).get());
}

int32_t FileSizeByName64(const WCHAR* path, uint64_t* size) {
  return FileSizeByName64(Narrow(path, ERROR_FILE_NOT_FOUND).get(), size);
}

int32_t SetFileTimes(const WCHAR* path, const FILETIME* lastWrite, const FILETIME* creation,
                     const FILETIME* lastAccess) {
  return SetFileTimes(Narrow(path, ERROR_FILE_NOT_FOUND).get(), lastWrite, creation, lastAccess);
}

int32_t SetFileTimesUnix(const WCHAR* path, int32_t lastWrite, int32_t creation,
                         int32_t lastAccess) {
  return SetFileTimesUnix(Narrow(path, ERROR_FILE_NOT_FOUND).get(), lastWrite, creation,
                          lastAccess);
}

int32_t CopyFileTimes(const WCHAR* source, const WCHAR* destination) {
  const Narrow s(source, ERROR_FILE_NOT_FOUND);
  const Narrow d(destination, ERROR_FILE_NOT_FOUND);
  if (!s.ok() || !d.ok()) return 0;
  return CopyFileTimes(s.get(), d.get());
}

int32_t FileFindInfo(const WCHAR* path, WIN32_FIND_DATAW* data) {
  WIN32_FIND_DATAA found;
  const int32_t r = FileFindInfo(Narrow(path, ERROR_FILE_NOT_FOUND).get(), &found);
  data->dwFileAttributes = found.dwFileAttributes;
  data->nFileSizeHigh = found.nFileSizeHigh;
  data->nFileSizeLow = found.nFileSizeLow;
  data->cFileName[0] = 0;
  if (r == 0) return 0;  // as the 8-bit form: attributes, size and name cleared
  data->ftCreationTime = found.ftCreationTime;
  data->ftLastAccessTime = found.ftLastAccessTime;
  data->ftLastWriteTime = found.ftLastWriteTime;
  data->dwReserved0 = found.dwReserved0;
  data->dwReserved1 = found.dwReserved1;
  Widen(found.cFileName, data->cFileName, MAX_PATH);
  Widen(found.cAlternateFileName, data->cAlternateFileName, 14);
  return r;
}

int32_t FileAttributeInfo(const WCHAR* path, WIN32_FILE_ATTRIBUTE_DATA* data) {
  return FileAttributeInfo(Narrow(path, ERROR_FILE_NOT_FOUND).get(), data);
}

int32_t WriteFileData(const WCHAR* path, const void* data, int32_t count, int32_t append) {
  return WriteFileData(Narrow(path, ERROR_NO_UNICODE_TRANSLATION).get(), data, count, append);
}

int32_t ReadFileData(const WCHAR* path, void* buffer, int32_t size) {
  return ReadFileData(Narrow(path, ERROR_FILE_NOT_FOUND).get(), buffer, size);
}

int32_t DeleteFileForced(const WCHAR* path) {
  return DeleteFileForced(Narrow(path, ERROR_FILE_NOT_FOUND).get());
}

int32_t DeleteTree(const WCHAR* directory, int32_t flags) {
  return DeleteTree(Narrow(directory, ERROR_FILE_NOT_FOUND).get(), flags);
}

int32_t DeleteTreeFiltered(const WCHAR* directory, int32_t flags, int64_t minimumAge,
                           const WCHAR* patterns, uint64_t referenceTime) {
  const Narrow d(directory, ERROR_FILE_NOT_FOUND);
  const Narrow p(patterns, ERROR_NO_UNICODE_TRANSLATION);
  // An unconvertible list must not become "no list", which would mean every file.
  if (!d.ok() || !p.ok()) return 0;
  return DeleteTreeFiltered(d.get(), flags, minimumAge, p.get(), referenceTime);
}

int32_t SearchPathEnv(WCHAR* dest, const WCHAR* name, int32_t size, const WCHAR* extensions,
                      int32_t directory) {
  if (size <= 0 || dest == nullptr) return 0;
  dest[0] = 0;
  const Narrow n(name, ERROR_FILE_NOT_FOUND);
  const Narrow e(extensions, ERROR_NO_UNICODE_TRANSLATION);
  if (!n.ok() || !e.ok()) return 0;
  std::vector<char> found(static_cast<size_t>(size));
  const int32_t length = SearchPathEnv(found.data(), n.get(), size, e.get(), directory);
  if (length > 0) Widen(found.data(), dest, size);  // length < size, one unit per byte
  return length;
}
