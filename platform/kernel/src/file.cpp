// Opening, reading, writing and closing files through kernel handles, and the standard handles.
#include "platform/kernel/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "fileobject.h"
#include "io.h"
#include "names.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"
#include "testhooks.h"

namespace {

// One bit of a set is enough to ask for that kind of access; GENERIC_ALL is in both sets and so
// asks for reading and writing.
constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL | 0x1u;  // FILE_READ_DATA
constexpr DWORD kWriteRights =
    GENERIC_WRITE | GENERIC_ALL | 0x2u | 0x4u;  // FILE_WRITE_DATA, APPEND
// These flags change how a file behaves, so an open that asks for one is refused and not carried
// out without it.
constexpr DWORD kUnsupportedFlags =
    FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING | FILE_FLAG_DELETE_ON_CLOSE;

// CreateFile reports failure as INVALID_HANDLE_VALUE, not as null, so this is kept apart from
// functions that return FALSE.
HANDLE Fail(DWORD code) {
  SetLastError(code);
  return INVALID_HANDLE_VALUE;
}

// The stat result settles what Windows would refuse, the disposition is then turned into open
// flags, and the descriptor is wrapped in a FileObject whose handle is returned.
HANDLE OpenNative(const std::string& native, DWORD access, DWORD disposition, DWORD flags) {
  if (flags & kUnsupportedFlags) return Fail(ERROR_NOT_SUPPORTED);
  // Relies on the five dispositions being consecutive numbers from CREATE_NEW to
  // TRUNCATE_EXISTING.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER);
  const bool wantRead = (access & kReadRights) != 0;
  const bool wantWrite = (access & kWriteRights) != 0;
  if (disposition == TRUNCATE_EXISTING && !wantWrite) return Fail(ERROR_INVALID_PARAMETER);

  struct stat st;
  const bool exists = stat(native.c_str(), &st) == 0;
  if (exists) {
    if (disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(st.st_mode)) {
      // A folder can be opened only with the backup flag and without write access.
      if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || wantWrite) return Fail(ERROR_ACCESS_DENIED);
    } else {
      const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
      // CREATE_ALWAYS empties the file even when no write access was asked for, so truncation is
      // checked as well. The mode is tested here because open would let a privileged process
      // through.
      if ((wantWrite || truncates) && IsReadOnlyMode(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    }
  } else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    // errno still comes from the stat above, as no call has been made since.
    const int e = errno;
    return Fail(PathError(native, e));
  }

  int oflags = O_CLOEXEC;
  if (exists && S_ISDIR(st.st_mode)) {
    oflags |= O_RDONLY | O_DIRECTORY;
  } else {
    // A call that asks for neither reading nor writing opens for reading, because open needs one
    // of the modes.
    oflags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
      case CREATE_NEW:
        // O_EXCL makes the open fail with EEXIST if the file appeared after the stat; that is
        // reported below as ERROR_FILE_EXISTS.
        oflags |= O_CREAT | O_EXCL;
        break;
      case CREATE_ALWAYS:
        oflags |= O_CREAT | O_TRUNC;
        break;
      case OPEN_ALWAYS:
        oflags |= O_CREAT;
        break;
      case TRUNCATE_EXISTING:
        oflags |= O_TRUNC;
        break;
      default:
        break;
    }
    if (flags & FILE_FLAG_WRITE_THROUGH) oflags |= O_DSYNC;
    // A FIFO or device must not block the open; reads then behave as usual.
    if (exists && !S_ISREG(st.st_mode)) oflags |= O_NONBLOCK;
  }
  // The mode counts only when the file is created. Even with 0444 the new descriptor can be
  // written if write access was asked for.
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd;
  do {
    fd = open(native.c_str(), oflags, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int e = errno;
    if (e == EEXIST) return Fail(ERROR_FILE_EXISTS);
    return Fail(PathError(native, e));
  }
  // O_NONBLOCK was wanted for the open alone; left in place, reads would fail with EAGAIN when no
  // data is waiting.
  if (oflags & O_NONBLOCK) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  auto file = std::make_shared<FileObject>();
  file->fd = fd;
  struct stat opened;
  // Asked of the descriptor, because the file may have been created just now and the earlier stat
  // may be out of date.
  if (fstat(fd, &opened) == 0) {
    file->directory = S_ISDIR(opened.st_mode);
    file->regular = S_ISREG(opened.st_mode);
  }
  // Access 0 gives a handle that can be read, in keeping with the O_RDONLY above; a folder handle
  // allows neither ReadFile nor WriteFile.
  file->canRead = !file->directory && (wantRead || !wantWrite);
  file->canWrite = !file->directory && wantWrite;
  HANDLE handle = InsertKernelObject(std::move(file));
  if (handle == nullptr) return Fail(ERROR_TOO_MANY_OPEN_FILES);
  // An open that succeeds can still leave ERROR_ALREADY_EXISTS behind, so callers must judge
  // success by the handle and not by the last error.
  const bool reported = exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  SetLastError(reported ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Number of the caller's bytes whose UTF-8 form lies wholly within the first `sent` bytes.
DWORD ConsoleBytesSent(const char* text, DWORD size, size_t sent) {
  // Suppose the first byte becomes one byte of UTF-8 and the second becomes two. With sent = 2,
  // out is 1 and then 3, which exceeds 2, so the result is 1: the half-sent character does not
  // count.
  size_t out = 0;
  for (DWORD i = 0; i < size; ++i) {
    out += AnsiToUtf8(std::string_view(text + i, 1)).size();
    if (out > sent) return i;
  }
  return size;
}

}  // namespace

// The lookup by kind is what makes the cast valid. The returned pointer keeps the object alive for
// the caller's whole call, even if another thread closes the handle meanwhile.
std::shared_ptr<FileObject> FindFile(HANDLE handle) {
  auto object = FindKernelObject(handle, KernelObjectKind::File);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<FileObject>(object);
}

// The share mode and the security attributes have no parameter names because they are ignored; a
// template file is refused.
HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE templateFile) {
  if (templateFile != nullptr) return Fail(ERROR_NOT_SUPPORTED);
  std::string native;
  if (DWORD e = NativePathA(fileName, &native)) return Fail(e);
  return OpenNative(native, access, disposition, flags);
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE templateFile) {
  if (templateFile != nullptr) return Fail(ERROR_NOT_SUPPORTED);
  std::string native;
  if (DWORD e = NativePathW(fileName, &native)) return Fail(e);
  return OpenNative(native, access, disposition, flags);
}

BOOL CloseHandle(HANDLE handle) {
  // The handle leaves the table before anything else happens, so it can no longer be looked up,
  // whatever the rest of the call returns.
  std::shared_ptr<KernelObject> object = RemoveKernelObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object->kind() == KernelObjectKind::File) {
    auto file = std::static_pointer_cast<FileObject>(object);
    // When no other call is using the file, close it here so that a failure is reported.
    if (file.use_count() == 1 && file->ownsFd && file->fd >= 0) {
      const int fd = file->fd;
      file->fd = -1;
      if (close(fd) != 0 && errno != EINTR) {
        SetLastErrorFromErrno(errno);
        return FALSE;
      }
    }
  }
  return TRUE;
}

HANDLE GetStdHandle(DWORD which) {
  int fd;
  if (which == STD_INPUT_HANDLE) {
    fd = 0;
  } else if (which == STD_OUTPUT_HANDLE) {
    fd = 1;
  } else if (which == STD_ERROR_HANDLE) {
    fd = 2;
  } else {
    return Fail(ERROR_INVALID_HANDLE);
  }
  // The lock covers lookup and creation together, so two threads asking at once get the same
  // handle and not one each.
  static std::mutex lock;
  static HANDLE handles[3] = {nullptr, nullptr, nullptr};
  std::lock_guard<std::mutex> guard(lock);
  // The kept handle is looked up again because the program may have closed it; a new object is
  // then made for the same descriptor.
  if (handles[fd] != nullptr && FindKernelObject(handles[fd], KernelObjectKind::File))
    return handles[fd];
  const int fl = fcntl(fd, F_GETFL);
  if (fl < 0) return nullptr;  // no such standard handle
  auto file = std::make_shared<FileObject>();
  file->fd = fd;
  // The descriptor belongs to the process, so closing the handle must not close the standard
  // stream itself.
  file->ownsFd = false;
  file->canRead = (fl & O_ACCMODE) != O_WRONLY;
  file->canWrite = (fl & O_ACCMODE) != O_RDONLY;
  // Set for output and error even when they are redirected to a file, so WriteFile converts their
  // text to UTF-8 there too.
  file->console = fd != 0;
  struct stat st;
  if (fstat(fd, &st) == 0) file->regular = S_ISREG(st.st_mode);
  // If no handle could be made, null is kept and the next call tries again.
  handles[fd] = InsertKernelObject(std::move(file));
  return handles[fd];
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  // Set before any check, so that a refused call reports 0 bytes.
  if (read != nullptr) *read = 0;
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (overlapped != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (file->directory) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  if (!file->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (buffer == nullptr && toRead > 0) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  char* p = static_cast<char*>(buffer);
  DWORD total = 0;
  // For a regular file a short read is continued until the buffer is full or the file ends.
  while (total < toRead) {
    const ssize_t n = ::read(file->fd, p + total, toRead - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      // Bytes read before the error are in the buffer already, so their number is reported along
      // with the failure.
      if (read != nullptr) *read = total;
      SetLastError(e == EIO ? ERROR_READ_FAULT : ErrorFromErrno(e));
      return FALSE;
    }
    // The end of the file is no error: the call returns TRUE with the bytes so far, possibly 0.
    if (n == 0) break;
    total += static_cast<DWORD>(n);
    // A pipe or terminal hands over what it has; asking again could block although there is data
    // to return.
    if (!file->regular) break;
  }
  if (read != nullptr) *read = total;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped) {
  if (written != nullptr) *written = 0;
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (overlapped != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The test hook hears of the write before the access check, hence also of one that is then
  // refused. Console output is left out.
  if (!file->console) NoteWriteForTesting(toWrite);
  if (!file->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (buffer == nullptr && toWrite > 0) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  size_t sent = 0;
  int e;
  DWORD done;
  if (file->console) {
    const char* text = static_cast<const char*>(buffer);
    const std::string utf8 = AnsiToUtf8(std::string_view(text, toWrite));
    e = WriteAll(file->fd, utf8.data(), utf8.size(), &sent);
    // The caller counts its own bytes, not those of the longer UTF-8 form, so a partial write has
    // to be translated back.
    done = e == 0 ? toWrite : ConsoleBytesSent(text, toWrite, sent);
  } else {
    e = WriteAll(file->fd, buffer, toWrite, &sent);
    done = static_cast<DWORD>(sent);
  }
  if (written != nullptr) *written = done;
  if (e != 0) {
    SetLastError(e == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(e));
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD method) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  int whence;
  switch (method) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  if (method == FILE_BEGIN && distance.QuadPart < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  const off_t pos = lseek(file->fd, static_cast<off_t>(distance.QuadPart), whence);
  if (pos < 0) {
    // whence is valid by now, so EINVAL from lseek means that the resulting position would lie
    // before the start.
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
    return FALSE;
  }
  if (newPosition != nullptr) newPosition->QuadPart = pos;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  auto file = FindFile(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  LARGE_INTEGER move;
  if (distanceHigh != nullptr) {
    // The low half goes in as unsigned, since its top bit is no sign here: high 0 with distance -1
    // moves by 4294967295, while high -1 with distance -1 moves by -1.
    move.QuadPart =
        static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                              static_cast<DWORD>(distance));
  } else {
    // Without a high part the distance is a signed 32-bit number and keeps its sign when widened.
    move.QuadPart = distance;
  }
  if (distanceHigh == nullptr) {
    // Without a high part the new position must fit 32 bits; the file pointer is left alone.
    off_t base = 0;
    // Moving by 0 from the current position only asks where the pointer stands; a pipe gives -1
    // and fails below.
    if (method == FILE_CURRENT) base = lseek(file->fd, 0, SEEK_CUR);
    if (method == FILE_END) {
      struct stat st;
      base = fstat(file->fd, &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) {
      SetLastErrorFromErrno(errno);
      return INVALID_SET_FILE_POINTER;
    }
    const LONGLONG target = base + move.QuadPart;
    if (target < 0) {
      SetLastError(ERROR_NEGATIVE_SEEK);
      return INVALID_SET_FILE_POINTER;
    }
    // The limit is one below 0xFFFFFFFF, because that value is INVALID_SET_FILE_POINTER and a
    // caller could not tell it from a failure.
    if (target > 0xFFFFFFFELL) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
    }
  }
  LARGE_INTEGER result;
  if (!SetFilePointerEx(handle, move, &result, method)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh != nullptr) *distanceHigh = result.u.HighPart;
  // With a high part a low half of 0xFFFFFFFF can be a true position; SetFilePointerEx has set
  // ERROR_SUCCESS, which tells it from a failure.
  return result.u.LowPart;
}

BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (size != nullptr) size->QuadPart = file->directory ? 0 : st.st_size;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Without sizeHigh the upper half is lost: 5 GiB comes back as 1073741824. A low half equal to
// INVALID_FILE_SIZE is told from a failure by the last error, which GetFileSizeEx sets to
// ERROR_SUCCESS.
DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size.u.HighPart);
  return size.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE handle) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (!file->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Pipes and terminals have nothing to flush.
  if (fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL SetEndOfFile(HANDLE handle) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (!file->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The file is cut at the current position, so callers move the pointer first. A position past
  // the end makes the file longer, and the gap reads as zeros.
  const off_t pos = lseek(file->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(file->fd, pos) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}
