// Attributes, folders, deleting and moving of files named by program paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "copyfile.h"
#include "io.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/file.h"

namespace {

// Attribute bits that follow from a name and its kind; setting them is accepted and changes
// nothing.
constexpr DWORD kImpliedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Callers pass the code as the argument, so an errno inside PathError(native, errno) is read
// before SetLastError runs and cannot be disturbed by it.
BOOL FailWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Looks at the last component only, with trailing slashes left out: for "/a/.b/" end drops from 6
// to 5, the last slash is at 2, and the character at 3 is a dot, so the name is hidden.
bool IsHiddenName(const std::string& native) {
  size_t end = native.size();
  while (end > 1 && native[end - 1] == '/') --end;
  const size_t slash = native.find_last_of('/', end - 1);
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // start < end fails for an empty string and for "/", where no component is left to look at; both
  // count as not hidden.
  return start < end && native[start] == '.';
}

// The epoch, t = 0, gives 116444736000000000. The sum is unsigned, so a negative tv_sec from
// before 1970 still comes out right modulo 2^64. The low half is cut off by the cast, the high
// half by the shift.
FILETIME ToFileTime(const struct timespec& t) {
  // 100-nanosecond steps since 1601-01-01.
  const ULONGLONG value = (static_cast<ULONGLONG>(t.tv_sec) + 11644473600ULL) * 10000000ULL +
                          static_cast<ULONGLONG>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// Attributes and, when data is given, times and size; false with the last error set.
bool Describe(const std::string& native, WIN32_FILE_ATTRIBUTE_DATA* data) {
  // lstat comes first so that a link whose target is gone is still found; only a missing entry of
  // this name fails here.
  struct stat link;
  if (lstat(native.c_str(), &link) != 0) {
    SetLastError(PathError(native, errno));
    return false;
  }
  // From here on st is what gets described: the entry itself, or the target when it is a link that
  // stat can follow.
  struct stat st = link;
  DWORD attributes = 0;
  if (S_ISLNK(link.st_mode)) {
    if (stat(native.c_str(), &st) != 0) {
      st = link;  // a dangling link is still an entry
      attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    } else if (S_ISDIR(st.st_mode)) {
      // Only a link to a folder, or a dangling one, carries the reparse bit. A link to a file is
      // described just like the file it points to.
      attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
  }
  if (S_ISDIR(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    // Everything that is not a folder gets this bit, so the attributes are not 0 even for a
    // writable file with a plain name.
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  }
  if (IsReadOnlyMode(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
  // The name tested is the one the caller gave, so a link is hidden by its own name and not by its
  // target's.
  if (IsHiddenName(native)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (data != nullptr) {
    data->dwFileAttributes = attributes;
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    // The time of the last write stands in for the creation time until statx below yields a birth
    // time.
    data->ftCreationTime = ToFileTime(st.st_mtim);
    struct statx sx;
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
      struct timespec birth {
        static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)
      };
      data->ftCreationTime = ToFileTime(birth);
    }
    // Folders report size 0 whatever the file system says. A size of 5 GiB, 0x140000000, is split
    // below into high 1 and low 0x40000000.
    const ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

// A mapping error is reported before native is used. Describe hands the attributes back only
// through its structure, hence the local one.
DWORD AttributesOf(DWORD mapError, const std::string& native) {
  if (mapError) {
    SetLastError(mapError);
    return INVALID_FILE_ATTRIBUTES;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!Describe(native, &data)) return INVALID_FILE_ATTRIBUTES;
  return data.dwFileAttributes;
}

// A failed name mapping wins over a bad level or a null info. Describe fills the structure only
// after its lstat has succeeded, so info is left as it was on every failure.
BOOL AttributesExOf(DWORD mapError, const std::string& native, GET_FILEEX_INFO_LEVELS level,
                    LPVOID info) {
  if (mapError) return FailWith(mapError);
  if (level != GetFileExInfoStandard || info == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  return Describe(native, static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info)) ? TRUE : FALSE;
}

BOOL SetAttributesOf(DWORD mapError, const std::string& native, DWORD attributes) {
  if (mapError) return FailWith(mapError);
  // Bits outside the implied ones and read-only are refused instead of being dropped silently. Of
  // the accepted bits only read-only has an effect.
  if (attributes & ~(kImpliedAttributes | FILE_ATTRIBUTE_READONLY))
    return FailWith(ERROR_NOT_SUPPORTED);
  // Both stat and chmod follow links, so the permissions of the target are read and changed, not
  // those of the link.
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return FailWith(PathError(native, errno));
  // The mask 07777 keeps the set-id and sticky bits, so that chmod writes them back unchanged.
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    // Setting read-only takes write permission from everyone, but clearing it gives it back to the
    // owner alone: 0664 becomes 0444 and then 0644.
    mode |= S_IWUSR;
  }
  // When the mode already fits, chmod is skipped, so a call that changes nothing succeeds even
  // where this process may not change the mode.
  if (mode != (st.st_mode & 07777) && chmod(native.c_str(), mode) != 0)
    return FailWith(PathError(native, errno));
  return TRUE;
}

BOOL CreateDirectoryOf(DWORD mapError, const std::string& native, LPSECURITY_ATTRIBUTES security) {
  if (mapError) return FailWith(mapError);
  // Security attributes without a descriptor are accepted and have no effect; a descriptor cannot
  // be honoured and is refused.
  if (security != nullptr && security->lpSecurityDescriptor != nullptr)
    return FailWith(ERROR_NOT_SUPPORTED);
  // The umask of the process takes its bits away from 0777.
  if (mkdir(native.c_str(), 0777) != 0) {
    const int e = errno;
    if (e == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
    // For mkdir, ENOENT speaks of a missing parent and not of the folder itself, hence the path
    // error in place of the file error.
    return FailWith(e == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(e));
  }
  return TRUE;
}

BOOL RemoveDirectoryOf(DWORD mapError, const std::string& native) {
  if (mapError) return FailWith(mapError);
  struct stat link;
  // lstat shows a link as a link; rmdir would refuse one, so links take the branch of their own
  // below.
  if (lstat(native.c_str(), &link) != 0) return FailWith(PathError(native, errno));
  if (S_ISLNK(link.st_mode)) {
    // A link to a folder goes, what it points to stays.
    struct stat st;
    // A link to a file and a dangling link are not folders and are refused like any other file.
    if (stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FailWith(ERROR_DIRECTORY);
    if (unlink(native.c_str()) != 0) return FailWith(PathError(native, errno));
    return TRUE;
  }
  if (!S_ISDIR(link.st_mode)) return FailWith(ERROR_DIRECTORY);
  if (rmdir(native.c_str()) != 0) {
    const int e = errno;
    // POSIX lets rmdir report a folder with contents as EEXIST as well as ENOTEMPTY; the general
    // mapping would turn EEXIST into "already exists".
    return FailWith(e == EEXIST ? ERROR_DIR_NOT_EMPTY : PathError(native, e));
  }
  return TRUE;
}

// Works on the entry itself: a link is removed without regard to its target, even when that is a
// folder or is read-only.
BOOL DeleteFileOf(DWORD mapError, const std::string& native) {
  if (mapError) return FailWith(mapError);
  struct stat link;
  if (lstat(native.c_str(), &link) != 0) return FailWith(PathError(native, errno));
  if (S_ISDIR(link.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  // unlink asks for write permission on the folder, not on the file, so without this check a
  // read-only file would be deleted.
  if (S_ISREG(link.st_mode) && IsReadOnlyMode(link.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  if (unlink(native.c_str()) != 0) return FailWith(PathError(native, errno));
  return TRUE;
}

// Copies a regular file for a move across file systems; the copy keeps the permission bits.
BOOL CopyForMove(const std::string& from, const std::string& to, bool replace) {
  struct stat st;
  // OpenCopySource has already set the last error when it gives -1.
  const int in = OpenCopySource(from, &st);
  if (in < 0) return FALSE;
  // O_EXCL upholds the caller's wish not to replace even if the target appeared after MoveOf
  // looked for it.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL),
                       st.st_mode & 07777);
  if (out < 0) {
    const int e = errno;
    close(in);
    return FailWith(e == EEXIST ? ERROR_ALREADY_EXISTS : PathError(to, e));
  }
  int e = CopyDescriptorContents(in, out);
  // The data must have reached the disk before the source is unlinked below, or a crash could lose
  // both copies.
  if (e == 0 && fsync(out) != 0) e = errno;
  // The first error is kept; a failing close counts only when the copy and the fsync went well.
  if (close(out) != 0 && e == 0) e = errno;
  close(in);
  if (e != 0) {
    // An incomplete copy is removed; the source has not been touched yet, so a failed move leaves
    // it in place.
    unlink(to.c_str());
    return FailWith(ErrorFromErrno(e));
  }
  // The umask may have cut the mode given to open: 0666 under umask 022 was created as 0644 and
  // becomes 0666 again here.
  fchmodat(AT_FDCWD, to.c_str(), st.st_mode & 07777, 0);
  // The source goes last. If this fails, both files exist and the move reports the failure.
  if (unlink(from.c_str()) != 0) return FailWith(PathError(from, errno));
  return TRUE;
}

BOOL MoveOf(DWORD mapError1, const std::string& from, DWORD mapError2, const std::string& to,
            DWORD flags) {
  if (mapError1) return FailWith(mapError1);
  if (mapError2) return FailWith(mapError2);
  if (flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
    return FailWith(ERROR_NOT_SUPPORTED);
  struct stat source;
  // lstat, because a move renames a link itself; the type found here also decides later whether a
  // copy is possible.
  if (lstat(from.c_str(), &source) != 0) return FailWith(PathError(from, errno));
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat target;
  // Equal names skip the checks, since the target found would be the source itself.
  if (lstat(to.c_str(), &target) == 0 && from != to) {
    if (!replace) return FailWith(ERROR_ALREADY_EXISTS);
    // As on Windows, a folder or a read-only file is never replaced.
    if (S_ISDIR(target.st_mode) || (S_ISREG(target.st_mode) && IsReadOnlyMode(target.st_mode)))
      return FailWith(ERROR_ACCESS_DENIED);
  }
  int r;
  if (replace) {
    r = rename(from.c_str(), to.c_str());
  } else {
    // RENAME_NOREPLACE lets the kernel refuse an existing target in the same step, which covers
    // one created since the lstat above. Where it is unsupported, EINVAL or ENOSYS leads to a
    // plain rename.
    r = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = rename(from.c_str(), to.c_str());
  }
  if (r != 0) {
    // Saved at once, since the calls made while reporting may change errno.
    const int e = errno;
    // Only regular files are copied to another file system; folders and links fail with the error
    // for EXDEV.
    if (e == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(source.st_mode))
      return CopyForMove(from, to, replace);
    if (e == EEXIST || e == ENOTEMPTY) return FailWith(ERROR_ALREADY_EXISTS);
    // The source was found by lstat above, so ENOENT is put down to the target's path.
    return FailWith(PathError(e == ENOENT ? to : from, e));
  }
  return TRUE;
}

}  // namespace

// Expands to two declarations, the path and its mapping error under the name with Error appended,
// so it needs a block of its own and cannot be the body of an if without braces.
#define QF_MAP_A(name, var) \
  std::string var;          \
  const DWORD var##Error = NativePathA(name, &var)
#define QF_MAP_W(name, var) \
  std::string var;          \
  const DWORD var##Error = NativePathW(name, &var)

DWORD GetFileAttributesA(LPCSTR fileName) {
  QF_MAP_A(fileName, native);
  return AttributesOf(nativeError, native);
}
DWORD GetFileAttributesW(LPCWSTR fileName) {
  QF_MAP_W(fileName, native);
  return AttributesOf(nativeError, native);
}
BOOL GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  QF_MAP_A(fileName, native);
  return AttributesExOf(nativeError, native, level, info);
}
BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  QF_MAP_W(fileName, native);
  return AttributesExOf(nativeError, native, level, info);
}
BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  QF_MAP_A(fileName, native);
  return SetAttributesOf(nativeError, native, attributes);
}
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  QF_MAP_W(fileName, native);
  return SetAttributesOf(nativeError, native, attributes);
}
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
  QF_MAP_A(pathName, native);
  return CreateDirectoryOf(nativeError, native, security);
}
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security) {
  QF_MAP_W(pathName, native);
  return CreateDirectoryOf(nativeError, native, security);
}
BOOL RemoveDirectoryA(LPCSTR pathName) {
  QF_MAP_A(pathName, native);
  return RemoveDirectoryOf(nativeError, native);
}
BOOL RemoveDirectoryW(LPCWSTR pathName) {
  QF_MAP_W(pathName, native);
  return RemoveDirectoryOf(nativeError, native);
}
BOOL DeleteFileA(LPCSTR fileName) {
  QF_MAP_A(fileName, native);
  return DeleteFileOf(nativeError, native);
}
BOOL DeleteFileW(LPCWSTR fileName) {
  QF_MAP_W(fileName, native);
  return DeleteFileOf(nativeError, native);
}
// Both names are mapped before either error is looked at; MoveOf reports that of the existing name
// first.
BOOL MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
  QF_MAP_A(existingName, from);
  QF_MAP_A(newName, to);
  return MoveOf(fromError, from, toError, to, flags);
}
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
  QF_MAP_W(existingName, from);
  QF_MAP_W(newName, to);
  return MoveOf(fromError, from, toError, to, flags);
}
