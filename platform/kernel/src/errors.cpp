// errno values to the error codes of GetLastError.
#include "platform/kernel/errors.h"

#include <cerrno>

// This is the general answer. Callers that know more look at errno first: CopyNative turns EEXIST
// into ERROR_FILE_EXISTS, and ReadFile turns EIO, which has no case here, into ERROR_READ_FAULT.
DWORD ErrorFromErrno(int e) {
  switch (e) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EFAULT:
      return ERROR_NOACCESS;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case EBUSY:
      return ERROR_BUSY;
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case ESPIPE:
      return ERROR_SEEK_ON_DEVICE;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    case ENXIO:
    case ENODEV:
      return ERROR_NOT_READY;
    case ENOSYS:
    // On Linux ENOTSUP has the same value as EOPNOTSUPP, so it is covered here and a label for it
    // would not compile. The same holds for EWOULDBLOCK and EAGAIN.
    case EOPNOTSUPP:
      return ERROR_NOT_SUPPORTED;
    case EILSEQ:
      return ERROR_NO_UNICODE_TRANSLATION;
    case EAGAIN:
      return ERROR_LOCK_VIOLATION;
    // An errno without a case still gives a failure code, so no error can pass for success.
    default:
      return ERROR_GEN_FAILURE;
  }
}

void SetLastErrorFromErrno(int e) {
  SetLastError(ErrorFromErrno(e));
}
