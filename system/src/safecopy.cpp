// Copying and moving one file in 4096-byte blocks with a progress counter and a cancel byte,
// optionally through target + ".cfp.tmp"; comparing two files block by block; and the kind of a
// path's beginning. The tree copy and the range rewrite stand on these.
#include <cstring>
#include <string>

#include "path_chars.h"
#include "safefile_detail.h"
#include "system/paths.h"
#include "system/safefile.h"
#include "wincalls.h"

namespace system_detail {

int FillBlock(HANDLE file, char* block, const volatile BYTE* cancel, DWORD* got) {
  *got = 0;
  while (*got < kBlockSize) {
    if (cancel != nullptr && *cancel != 0) return 0;
    DWORD n = 0;
    if (!ReadFile(file, block + *got, kBlockSize - *got, &n, nullptr)) return -1;
    if (n == 0) break;  // the source has ended
    *got += n;
  }
  return 1;
}

}  // namespace system_detail

namespace {

using namespace system_detail;

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// The name before ".cfp.tmp" is cut so that with the suffix it stays within a 255-byte name on
// disk, where names are UTF-8.
constexpr int kTempNameBytes = 247;

bool Cancelled(const volatile BYTE* cancel) {
  return cancel != nullptr && *cancel != 0;
}

// A 32-bit or 64-bit counter of the caller's.
class Counter {
 public:
  Counter(void* value, bool wide) : value_(value), wide_(wide) {}
  bool given() const { return value_ != nullptr; }
  void Reset() { Set(0); }
  void Add(uint64_t n) {
    if (value_ == nullptr) return;
    if (wide_) {
      *static_cast<uint64_t*>(value_) += n;
    } else {
      *static_cast<uint32_t*>(value_) += static_cast<uint32_t>(n);
    }
  }
  void Set(uint64_t n) {
    if (value_ == nullptr) return;
    if (wide_) {
      *static_cast<uint64_t*>(value_) = n;
    } else {
      *static_cast<uint32_t*>(value_) = static_cast<uint32_t>(n);
    }
  }

 private:
  void* value_;
  bool wide_;
};

int Utf8Bytes(WCHAR c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c >= 0xD800 && c < 0xDC00) return 4;  // a pair: its low half then counts 0
  if (c >= 0xDC00 && c < 0xE000) return 0;
  return 3;
}
WCHAR WideOf(char c) {
  WCHAR w = 0;
  MultiByteToWideChar(CP_ACP, 0, &c, 1, &w, 1);
  return w;
}
WCHAR WideOf(WCHAR c) {
  return c;
}

template <typename Ch>
Text<Ch> CopyTempName(const Ch* target) {
  const int length = Length(target);
  int name = length;
  while (name > 0 && !IsSepOrColon(target[name - 1])) --name;
  int end = name, bytes = 0;
  while (end < length) {
    const int b = Utf8Bytes(WideOf(target[end]));
    if (bytes + b > kTempNameBytes) break;
    bytes += b;
    ++end;
  }
  Text<Ch> out(target, static_cast<size_t>(end));
  out += Literal<Ch>(".cfp.tmp");
  return out;
}

// Deletes a file standing where the target's folder is to be made (FCM_MAKE_PATH_FORCED) and
// creates that folder path; false when it cannot be made.
template <typename Ch>
bool MakeTargetFolder(uint32_t flags, const Ch* target) {
  if (flags & FCM_MAKE_PATH_FORCED) {
    Text<Ch> folder(target, static_cast<size_t>(PathNameOffset(0, target)));
    while (!folder.empty() && IsSep(folder.back())) folder.pop_back();
    if (!folder.empty() && PathExistsKind(folder.c_str()) == 1) DeleteFileForced(folder.c_str());
  }
  return CreateDirectoryPathN(target, 0xFFFF) != 0;
}

// Runs attempt() and applies each remedy of the flags once: clearing the attributes of
// attributesOf on ERROR_ACCESS_DENIED, making the target's folders on ERROR_PATH_NOT_FOUND.
// Returns true when an attempt succeeded; otherwise the last error tells why.
template <typename Ch, typename Attempt>
bool WithRemedies(uint32_t flags, const Ch* attributesOf, const Ch* target, Attempt attempt) {
  bool cleared = false, madePath = false;
  for (;;) {
    if (attempt()) return true;
    const DWORD e = GetLastError();
    if (e == ERROR_ACCESS_DENIED && (flags & FCM_CLEAR_READONLY) && !cleared) {
      cleared = true;
      SetAttributes(attributesOf, FILE_ATTRIBUTE_NORMAL);
    } else if (e == ERROR_PATH_NOT_FOUND && (flags & FCM_MAKE_PATH) && !madePath) {
      madePath = true;
      if (!MakeTargetFolder(flags, target)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
      }
    } else {
      SetLastError(e);
      return false;
    }
  }
}

// True when path names the file that is open as `open`, through any name or link.
template <typename Ch>
bool SameFile(HANDLE open, const Ch* path) {
  HANDLE other = OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  const bool same = GetFileInformationByHandle(open, &a) && GetFileInformationByHandle(other, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                    a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(other);
  return same;
}

// Copies the open source into the open file out; 1 done, 0 cancelled, -4 or -5.
int32_t CopyBlocks(HANDLE in, HANDLE out, Counter* counter, const volatile BYTE* cancel,
                   uint64_t* written) {
  char block[kBlockSize];
  for (;;) {
    DWORD got = 0;
    const int fill = FillBlock(in, block, cancel, &got);
    if (fill == 0) return FCM_CANCELLED;
    if (fill < 0) return FCM_READ_FAILED;
    if (got > 0) {
      if (Cancelled(cancel)) return FCM_CANCELLED;
      DWORD put = 0;
      if (!WriteFile(out, block, got, &put, nullptr)) return FCM_WRITE_FAILED;
      if (put != got) {
        SetLastError(ERROR_DISK_FULL);
        return FCM_WRITE_FAILED;
      }
      *written += got;
      counter->Add(got);
    }
    if (got < kBlockSize) return FCM_DONE;
  }
}

template <typename Ch>
int32_t CopyMoveT(uint32_t flags, const Ch* source, const Ch* target, void* progress,
                  void* sourceSize, const volatile BYTE* cancel) {
  Counter counter(progress, (flags & FCM_COUNTER64) != 0);
  if (!(flags & FCM_KEEP_COUNTER)) counter.Reset();
  if (source == nullptr || target == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return source == nullptr ? FCM_SOURCE_MISSING : FCM_TARGET_REFUSED;
  }
  uint64_t size = 0;
  if (progress != nullptr || sourceSize != nullptr) {
    const bool found = SizeByName(source, &size);
    if (!found) size = 0;
    Counter(sourceSize, (flags & FCM_SIZE64) != 0).Set(size);
    if (!found) {
      if (AttributesOf(source) != INVALID_FILE_ATTRIBUTES) SetLastError(ERROR_ACCESS_DENIED);
      return FCM_SOURCE_MISSING;
    }
  }
  uint64_t written = 0;
  // Every end but success by rename: with FCM_COUNT_SKIPPED the bytes not copied are counted.
  auto finish = [&](int32_t result) {
    if ((flags & FCM_COUNT_SKIPPED) && size > written) {
      const DWORD e = GetLastError();
      counter.Add(size - written);
      SetLastError(e);
    }
    return result;
  };

  if (flags & FCM_NO_REPLACE) {
    const DWORD a = AttributesOf(target);
    if (a != INVALID_FILE_ATTRIBUTES) {
      const bool folder = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
      SetLastError(folder ? ERROR_DIRECTORY : ERROR_FILE_EXISTS);
      return finish(folder ? FCM_TARGET_REFUSED : FCM_TARGET_EXISTS);
    }
  }

  if (flags & FCM_MOVE) {
    if (WithRemedies(flags, target, target,
                     [&] { return Move(source, target, MOVEFILE_REPLACE_EXISTING) != 0; })) {
      counter.Add(size);
      return FCM_DONE;
    }
    const DWORD e = GetLastError();
    if (e == ERROR_ACCESS_DENIED || e == ERROR_PATH_NOT_FOUND) return finish(FCM_TARGET_REFUSED);
    if (e == ERROR_FILE_NOT_FOUND) return finish(FCM_SOURCE_MISSING);
    // Another file system or the like: copy, then delete the source.
  }

  HANDLE in = OpenFile(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (in == INVALID_HANDLE_VALUE) return finish(FCM_SOURCE_MISSING);
  const bool viaTemp = (flags & FCM_VIA_TEMP) != 0;
  // Writing the source over itself would cut it to nothing before it is read (on Windows the
  // source's share mode refuses such a target; here nothing would).
  if (!viaTemp && SameFile(in, target)) {
    CloseHandle(in);
    SetLastError(ERROR_SHARING_VIOLATION);
    return finish(FCM_TARGET_REFUSED);
  }
  const Text<Ch> temp = viaTemp ? CopyTempName(target) : Text<Ch>();
  const Ch* writePath = viaTemp ? temp.c_str() : target;
  HANDLE out = INVALID_HANDLE_VALUE;
  if (!WithRemedies(flags, writePath, target, [&] {
        out = OpenFile(writePath, GENERIC_WRITE, 0, CREATE_ALWAYS);
        return out != INVALID_HANDLE_VALUE;
      })) {
    const DWORD e = GetLastError();
    CloseHandle(in);
    SetLastError(e);
    return finish(FCM_TARGET_REFUSED);
  }

  int32_t result = CopyBlocks(in, out, &counter, cancel, &written);
  DWORD error = GetLastError();
  if (result == FCM_CANCELLED) {
    LARGE_INTEGER zero{};
    SetFilePointerEx(out, zero, nullptr, FILE_BEGIN);
    SetEndOfFile(out);
  }
  // The temporary file must be on disk before it takes the target's place.
  if (result == FCM_DONE && viaTemp && !FlushFileBuffers(out)) {
    result = FCM_WRITE_FAILED;
    error = GetLastError();
  }
  CloseHandle(in);
  if (!CloseHandle(out) && result == FCM_DONE) {
    result = FCM_WRITE_FAILED;
    error = GetLastError();
  }
  if (result <= 0) {
    RemoveFile(writePath);
    SetLastError(error);
    return finish(result);
  }

  if (viaTemp) {
    // One rename over the target: until it succeeds the old target stays whole.
    if (!WithRemedies(flags & ~FCM_MAKE_PATH, target, target,
                      [&] { return Move(temp.c_str(), target, MOVEFILE_REPLACE_EXISTING) != 0; })) {
      const DWORD e = GetLastError();
      RemoveFile(temp.c_str());
      SetLastError(e);
      return finish(e == ERROR_ACCESS_DENIED ? FCM_TARGET_REFUSED : FCM_RENAME_FAILED);
    }
  }
  if (flags & FCM_COPY_TIMES) CopyFileTimes(source, target);
  if (flags & FCM_COPY_ATTRIBUTES) {
    const DWORD a = AttributesOf(source);
    if (a != INVALID_FILE_ATTRIBUTES) SetAttributes(target, a & kKeptAttributes);
  }
  if (flags & FCM_MOVE) {
    bool gone = RemoveFile(source) != 0;
    if (!gone && GetLastError() == ERROR_ACCESS_DENIED && (flags & FCM_MOVE_FORCED)) {
      SetAttributes(source, FILE_ATTRIBUTE_NORMAL);
      gone = RemoveFile(source) != 0;
    }
    if (!gone) return finish(FCM_SOURCE_STAYED);
  }
  return finish(FCM_DONE);
}

template <typename Ch>
int32_t FilesEqualT(const Ch* pathA, const Ch* pathB) {
  if (pathA == nullptr || pathB == nullptr) return 0;
  HANDLE a = OpenFile(pathA, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (a == INVALID_HANDLE_VALUE) return 0;
  HANDLE b = OpenFile(pathB, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (b == INVALID_HANDLE_VALUE) {
    CloseHandle(a);
    return 0;
  }
  int32_t result = 0;
  LARGE_INTEGER sizeA, sizeB;
  if (GetFileSizeEx(a, &sizeA) && GetFileSizeEx(b, &sizeB) && sizeA.QuadPart == sizeB.QuadPart) {
    char blockA[kBlockSize], blockB[kBlockSize];
    for (;;) {
      DWORD gotA = 0, gotB = 0;
      if (FillBlock(a, blockA, nullptr, &gotA) < 0 || FillBlock(b, blockB, nullptr, &gotB) < 0)
        break;
      if (gotA != gotB || std::memcmp(blockA, blockB, gotA) != 0) break;
      if (gotA < kBlockSize) {
        result = 1;
        break;
      }
    }
  }
  CloseHandle(a);
  CloseHandle(b);
  return result;
}

template <typename Ch>
bool IsAsciiLetter(Ch c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Ch>
int32_t RootKindT(const Ch* path) {
  if (path == nullptr || path[0] == 0) return 0;
  if (IsSep(path[0])) return IsSep(path[1]) ? 4 : 1;
  if (path[1] != ':' || !IsAsciiLetter(path[0])) return 0;
  return IsSep(path[2]) ? 3 : 2;
}

}  // namespace

int32_t FileCopyMove(uint32_t flags, const char* source, const char* target, void* progress,
                     void* sourceSize, const volatile BYTE* cancel) {
  return CopyMoveT(flags, source, target, progress, sourceSize, cancel);
}
int32_t FileCopyMoveW(uint32_t flags, const WCHAR* source, const WCHAR* target, void* progress,
                      void* sourceSize, const volatile BYTE* cancel) {
  return CopyMoveT(flags, source, target, progress, sourceSize, cancel);
}
int32_t FilesEqual(const char* pathA, const char* pathB) {
  return FilesEqualT(pathA, pathB);
}
int32_t FilesEqualW(const WCHAR* pathA, const WCHAR* pathB) {
  return FilesEqualT(pathA, pathB);
}
int32_t PathRootKind(const char* path) {
  return RootKindT(path);
}
int32_t PathRootKindW(const WCHAR* path) {
  return RootKindT(path);
}
