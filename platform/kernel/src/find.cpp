// Directory searches over the one drive C:: FindFirstFile, FindNextFile and FindClose with the
// Windows rules for the pattern's last level, case-blind matching and "." and "..". The find
// iterator and the directory listing read every folder through these.
#include "platform/kernel/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filetimes.h"
#include "handles.h"
#include "names.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"

namespace {

struct FoundName {
  std::string disk;  // UTF-8, as stored
  std::string ansi;  // code page 1252
};

class FindObject : public KernelObject {
 public:
  FindObject() : KernelObject(KernelObjectKind::Find) {}
  ~FindObject() override {
    if (dirFd >= 0) close(dirFd);
  }
  FindObject(const FindObject&) = delete;
  FindObject& operator=(const FindObject&) = delete;

  int dirFd = -1;
  std::vector<FoundName> names;
  size_t next = 0;
};

// What one entry looks like to the caller, before the name is put in its form.
struct EntryData {
  DWORD attributes;
  FILETIME creation, access, write;
  ULONGLONG size;
};

// Case folding of code page 1252 letters, so that names match as on Windows.
unsigned char Fold(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
      return static_cast<unsigned char>(c + 16);
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
  return out;
}

// '*' matches any run, '?' one character; both texts are folded already.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A trailing ".*" may also vanish as a whole, so "a.*" matches "a" and "*.*" every name.
bool Matches(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         Glob(pattern.substr(0, pattern.size() - 2), name);
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool IsDots(std::string_view name) {
  return name == "." || name == "..";
}

// The data of one entry of the folder; false when it is gone. One statx per entry (two for a
// link), since a search describes every name of a folder.
bool Describe(int dirFd, const std::string& name, EntryData* out) {
  constexpr unsigned kMask =
      STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;
  struct statx link;
  if (statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, kMask, &link) != 0) return false;
  struct statx st = link;
  DWORD attributes = 0;
  if (S_ISLNK(link.stx_mode)) {
    if (statx(dirFd, name.c_str(), 0, kMask, &st) != 0) {
      st = link;  // a dangling link is still an entry
      attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    } else if (S_ISDIR(st.stx_mode)) {
      attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
  }
  attributes |= S_ISDIR(st.stx_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((st.stx_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  if (name[0] == '.' && !IsDots(name)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  out->attributes = attributes;
  EntryTimesOfStatx(st, &out->creation, &out->access, &out->write);
  out->size = S_ISDIR(st.stx_mode) ? 0 : static_cast<ULONGLONG>(st.stx_size);
  return true;
}

template <typename Data>
void FillCommon(const EntryData& e, Data* data) {
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.creation;
  data->ftLastAccessTime = e.access;
  data->ftLastWriteTime = e.write;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size);
  data->dwReserved0 = 0;
  data->dwReserved1 = 0;
  data->cAlternateFileName[0] = 0;
}

void Fill(const EntryData& e, const FoundName& name, WIN32_FIND_DATAA* data) {
  FillCommon(e, data);
  const size_t n = std::min(name.ansi.size(), static_cast<size_t>(MAX_PATH - 1));
  std::memcpy(data->cFileName, name.ansi.data(), n);
  data->cFileName[n] = 0;
}

void Fill(const EntryData& e, const FoundName& name, WIN32_FIND_DATAW* data) {
  FillCommon(e, data);
  std::u16string wide;
  Utf8ToWide(name.disk, &wide);
  const size_t n = std::min(wide.size(), static_cast<size_t>(MAX_PATH - 1));
  std::memcpy(data->cFileName, wide.data(), n * sizeof(WCHAR));
  data->cFileName[n] = 0;
}

// Hands out the next entry that still exists; false at the end.
template <typename Data>
bool Deliver(FindObject* find, Data* data) {
  while (find->next < find->names.size()) {
    const FoundName& name = find->names[find->next++];
    EntryData e;
    if (Describe(find->dirFd, name.disk, &e)) {
      Fill(e, name, data);
      return true;
    }
  }
  return false;
}

// Opens the search's folder; ERROR_DIRECTORY when it names a file.
DWORD OpenFolder(const std::string& native, int* fd) {
  *fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (*fd >= 0) return ERROR_SUCCESS;
  const int e = errno;
  struct stat st;
  if (e == ENOTDIR) {
    std::string bare = native;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    return stat(bare.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? ERROR_DIRECTORY
                                                                : ERROR_PATH_NOT_FOUND;
  }
  if (e == ENOENT) return ERROR_PATH_NOT_FOUND;
  return ErrorFromErrno(e);
}

// The names of the folder that the last level matches, "." and ".." first, the rest in
// case-blind order. A plain name that exists exactly is the only match.
DWORD Collect(int dirFd, bool root, const std::string& level, std::vector<FoundName>* out) {
  std::string levelAnsi;
  if (!Utf8ToAnsi(level, &levelAnsi)) return ERROR_FILE_NOT_FOUND;
  const bool wildcard = HasWildcard(levelAnsi);
  struct stat st;
  if (!wildcard && !(root && IsDots(level)) &&
      fstatat(dirFd, level.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    out->push_back(FoundName{level, levelAnsi});
    return ERROR_SUCCESS;
  }
  const int listFd = dup(dirFd);
  if (listFd < 0) return ErrorFromErrno(errno);
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    const int e = errno;
    close(listFd);
    return ErrorFromErrno(e);
  }
  rewinddir(dir);
  const std::string pattern = Folded(levelAnsi);
  std::vector<std::pair<std::string, FoundName>> others;  // folded name first, for sorting
  bool dot = false, dotdot = false;
  errno = 0;
  while (struct dirent* d = readdir(dir)) {
    const std::string disk = d->d_name;
    if (IsDots(disk)) {
      if (disk == ".") dot = true;
      if (disk == "..") dotdot = true;
      continue;
    }
    std::string ansi;
    if (disk.find('\\') != std::string::npos || !Utf8ToAnsi(disk, &ansi)) continue;
    std::string folded = Folded(ansi);
    if (!(wildcard ? Matches(pattern, folded) : pattern == folded)) continue;
    others.emplace_back(std::move(folded), FoundName{disk, std::move(ansi)});
  }
  closedir(dir);
  if (!root) {
    if (dot && Matches(pattern, ".")) out->push_back(FoundName{".", "."});
    if (dotdot && Matches(pattern, "..")) out->push_back(FoundName{"..", ".."});
  }
  std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.disk < b.second.disk;
  });
  for (auto& o : others) out->push_back(std::move(o.second));
  return out->empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

template <typename Data>
HANDLE StartSearch(DWORD textError, const std::string& pattern, Data* data) {
  if (textError != ERROR_SUCCESS || data == nullptr) {
    SetLastError(textError != ERROR_SUCCESS ? textError : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The folder is what comes before the last separator (or a drive's "C:"), the level after it.
  size_t cut = pattern.size();
  while (cut > 0 && !IsSep(pattern[cut - 1])) --cut;
  std::string folder = pattern.substr(0, cut);
  std::string level = pattern.substr(cut);
  if (cut == 0 && level.size() >= 2 && level[1] == ':') {
    folder = level.substr(0, 2);
    level = level.substr(2);
  }
  if (folder.empty()) folder.push_back('.');  // assigning "." trips a false -Wrestrict in GCC 12
  if (level.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string native;
  if (DWORD e = NativePath(folder, &native)) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  if (DWORD e = OpenFolder(native, &find->dirFd)) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  }
  struct stat here, top;
  const bool root = fstat(find->dirFd, &here) == 0 && stat("/", &top) == 0 &&
                    here.st_dev == top.st_dev && here.st_ino == top.st_ino;
  if (DWORD e = Collect(find->dirFd, root, level, &find->names)) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  }
  if (!Deliver(find.get(), data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = InsertKernelObject(std::move(find));
  if (handle == nullptr) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

template <typename Data>
BOOL NextOf(HANDLE findFile, Data* data) {
  auto object = FindKernelObject(findFile, KernelObjectKind::Find);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Deliver(static_cast<FindObject*>(object.get()), data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (fileName == nullptr) return StartSearch(ERROR_INVALID_PARAMETER, "", findData);
  return StartSearch(ERROR_SUCCESS, AnsiToUtf8(fileName), findData);
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  std::string utf8;
  DWORD e = ERROR_SUCCESS;
  if (fileName == nullptr) {
    e = ERROR_INVALID_PARAMETER;
  } else if (!WideToUtf8(std::u16string_view(fileName, WideLength(fileName)), &utf8)) {
    e = ERROR_INVALID_NAME;
  }
  return StartSearch(e, utf8, findData);
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  return NextOf(findFile, findData);
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
  return NextOf(findFile, findData);
}

BOOL FindClose(HANDLE findFile) {
  if (!FindKernelObject(findFile, KernelObjectKind::Find) || !RemoveKernelObject(findFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
