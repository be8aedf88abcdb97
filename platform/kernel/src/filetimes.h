// Conversions between the system's time stamps and FILETIME, and the times of an entry as the
// layer reports them. Used by the directory search and the file-time functions.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include "platform/base/base.h"

// 100-nanosecond steps since 1601-01-01 UTC.
FILETIME FileTimeOfTimespec(const struct timespec& t);
struct timespec TimespecOfFileTime(const FILETIME& t);

// Creation, last access and last write time of the entry name relative to the folder dirFd
// (AT_FDCWD and a path, or a descriptor and "" with AT_EMPTY_PATH in flags), whose stat data is
// st. Creation is the birth time where the file system keeps one, else the change time.
void EntryTimes(int dirFd, const char* name, int flags, const struct stat& st, FILETIME* creation,
                FILETIME* lastAccess, FILETIME* lastWrite);
// The same from statx data (STATX_BTIME asked for): one system call gives a search entry all of
// its data.
void EntryTimesOfStatx(const struct statx& sx, FILETIME* creation, FILETIME* lastAccess,
                       FILETIME* lastWrite);
