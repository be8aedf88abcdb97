// System calls of the kernel area that the tests can make fail: every write to a file goes
// through WriteAll, which honours the injected write fault. Also the common checks of files
// (read-only, missing parent) shared by the file functions and the streams.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/base/base.h"

// Writes all of size bytes to fd, retrying after interruptions and partial writes. Returns 0 or
// the errno of the failure; *written tells how much went out in either case.
int WriteAll(int fd, const void* data, size_t size, size_t* written);

// The error for a name that the system did not find: ERROR_PATH_NOT_FOUND when its folder is
// missing too, else ERROR_FILE_NOT_FOUND.
DWORD MissingError(const std::string& native);

// The error of a failed call on native with errno e (ENOENT told apart by MissingError).
DWORD PathError(const std::string& native, int e);

// True for an existing entry without the owner's write bit: the layer's read-only attribute.
inline bool IsReadOnlyMode(mode_t mode) {
  return (mode & S_IWUSR) == 0;
}
