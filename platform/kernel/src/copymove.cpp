// CopyFile over program paths, and the byte copy that a move across file systems shares.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "copyfile.h"
#include "fileobject.h"
#include "filetimes.h"
#include "io.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/file.h"

// The state is taken from the open descriptor and not from the path, so *st describes the very
// file that will be read even if the name is given to another one meanwhile.
int OpenCopySource(const std::string& from, struct stat* st) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(PathError(from, errno));
    return -1;
  }
  // Opening a folder for reading succeeds on Linux, so the type has to be checked after the open.
  if (fstat(in, st) != 0 || !S_ISREG(st->st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return in;
}

// Both descriptors are used from their current positions and stay open; closing them is left to
// the caller, on failure too.
int CopyDescriptorContents(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    size_t written;
    // n may be less than the buffer, so only the bytes just read are passed on.
    if (int e = WriteAll(out, buffer, static_cast<size_t>(n), &written)) return e;
  }
}

namespace {

BOOL FailWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}

BOOL CopyNative(DWORD fromError, const std::string& from, DWORD toError, const std::string& to,
                BOOL failIfExists) {
  if (fromError) return FailWith(fromError);
  if (toError) return FailWith(toError);
  struct stat st;
  const int in = OpenCopySource(from, &st);
  if (in < 0) return FALSE;
  struct stat existing;
  // stat follows links, so a link that leads back to the source shows the same device and inode
  // and is caught below.
  if (stat(to.c_str(), &existing) == 0) {
    DWORD refusal = ERROR_SUCCESS;
    if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
      // Without this refusal O_TRUNC would empty the source before its first byte is read.
      refusal = failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION;  // never onto itself
    } else if (!failIfExists && (S_ISDIR(existing.st_mode) || IsReadOnlyMode(existing.st_mode))) {
      // With failIfExists set this check is left out, because O_EXCL then refuses any existing
      // target with ERROR_FILE_EXISTS.
      refusal = ERROR_ACCESS_DENIED;
    }
    if (refusal != ERROR_SUCCESS) {
      close(in);
      return FailWith(refusal);
    }
  }
  // A new file starts with mode 0600, so other users cannot open it while it is being filled;
  // fchmod gives it the source's mode at the end.
  const int out =
      open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), 0600);
  if (out < 0) {
    const int e = errno;
    close(in);
    return FailWith(e == EEXIST ? ERROR_FILE_EXISTS : PathError(to, e));
  }
  int e = CopyDescriptorContents(in, out);
  if (e == 0) {
    // The times are set after the last write, which would otherwise move the modification time on.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
    if (fchmod(out, st.st_mode & 07777) != 0) e = errno;
  }
  // On Linux the descriptor is released even when close reports EINTR, so that is not taken as a
  // failed copy.
  if (close(out) != 0 && e == 0 && errno != EINTR) e = errno;
  close(in);
  if (e != 0) {
    // An incomplete target is removed, including one that existed before and was truncated.
    unlink(to.c_str());
    return FailWith(ErrorFromErrno(e));
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists) {
  std::string from, to;
  const DWORD fromError = NativePathA(existingName, &from);
  const DWORD toError = NativePathA(newName, &to);
  return CopyNative(fromError, from, toError, to, failIfExists);
}

BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists) {
  std::string from, to;
  const DWORD fromError = NativePathW(existingName, &from);
  const DWORD toError = NativePathW(newName, &to);
  return CopyNative(fromError, from, toError, to, failIfExists);
}

BOOL GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (information == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  BY_HANDLE_FILE_INFORMATION& info = *information;
  // Cleared first, so that fields not set below read as zero.
  info = BY_HANDLE_FILE_INFORMATION{};
  info.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnlyMode(st.st_mode)) info.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  // The empty name with AT_EMPTY_PATH refers to the descriptor itself, so no path is needed.
  EntryTimes(file->fd, "", AT_EMPTY_PATH, st, &info.ftCreationTime, &info.ftLastAccessTime,
             &info.ftLastWriteTime);
  const ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  info.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  info.nFileSizeLow = static_cast<DWORD>(size);
  // The device number folded into 32 bits; together with the inode it names the file.
  info.dwVolumeSerialNumber =
      static_cast<DWORD>(st.st_dev ^ (static_cast<ULONGLONG>(st.st_dev) >> 32));
  info.nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  // The inode is split over both fields; callers that compare files need the two halves and the
  // volume number.
  info.nFileIndexHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_ino) >> 32);
  info.nFileIndexLow = static_cast<DWORD>(st.st_ino);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
