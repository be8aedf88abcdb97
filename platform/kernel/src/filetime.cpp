// File times of open handles, the system time, and the conversion of the system's time stamps
// to FILETIME. The directory search uses the conversion for its entries.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>

#include "fileobject.h"
#include "filetimes.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/find.h"

namespace {

constexpr LONGLONG kEpochSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01
constexpr LONGLONG kStepsPerSecond = 10000000LL;

// The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
// undefined.
ULONGLONG Value(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Null, 0 and all bits set leave a time unchanged.
bool Leaves(const FILETIME* t) {
  // The null test has to come first, because the other two read through the pointer.
  return t == nullptr || Value(*t) == 0 || Value(*t) == ~0ULL;
}

}  // namespace

// Shifts the seconds to the 1601 epoch, then scales to steps; nanoseconds below a full step are
// cut off. 1970-01-01 with 250 ns gives 116444736000000000 + 2.
FILETIME FileTimeOfTimespec(const struct timespec& t) {
  const LONGLONG seconds = static_cast<LONGLONG>(t.tv_sec) + kEpochSeconds;
  // A time before 1601 has no unsigned value, so it becomes 0, which SetFileTime takes as "leave
  // unchanged".
  if (seconds < 0) return FILETIME{0, 0};
  const ULONGLONG value =
      static_cast<ULONGLONG>(seconds) * kStepsPerSecond + static_cast<ULONGLONG>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// The split into seconds and remainder is done before the epoch is subtracted, so tv_nsec stays
// non-negative even for dates before 1970: a value of 5 gives -11644473600 s and 500 ns. The
// largest remainder gives 999999900 ns, so a converted time can't be mistaken for UTIME_OMIT.
struct timespec TimespecOfFileTime(const FILETIME& t) {
  const ULONGLONG value = Value(t);
  struct timespec out {};
  out.tv_sec = static_cast<time_t>(static_cast<LONGLONG>(value / kStepsPerSecond) - kEpochSeconds);
  out.tv_nsec = static_cast<long>(value % kStepsPerSecond) * 100;
  return out;
}

void EntryTimes(int dirFd, const char* name, int flags, const struct stat& st, FILETIME* creation,
                FILETIME* lastAccess, FILETIME* lastWrite) {
  *lastAccess = FileTimeOfTimespec(st.st_atim);
  *lastWrite = FileTimeOfTimespec(st.st_mtim);
  *creation = FileTimeOfTimespec(st.st_ctim);
  struct statx sx;
  // statx can succeed without a birth time, so the mask is tested too; in either case the change
  // time set above stands and no error is reported.
  if (statx(dirFd, name, flags, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    struct timespec birth {};
    birth.tv_sec = static_cast<time_t>(sx.stx_btime.tv_sec);
    birth.tv_nsec = static_cast<long>(sx.stx_btime.tv_nsec);
    *creation = FileTimeOfTimespec(birth);
  }
}

namespace {
FILETIME FileTimeOfStatx(const struct statx_timestamp& t) {
  struct timespec stamp {};
  stamp.tv_sec = static_cast<time_t>(t.tv_sec);
  stamp.tv_nsec = static_cast<long>(t.tv_nsec);
  return FileTimeOfTimespec(stamp);
}
}  // namespace

void EntryTimesOfStatx(const struct statx& sx, FILETIME* creation, FILETIME* lastAccess,
                       FILETIME* lastWrite) {
  *lastAccess = FileTimeOfStatx(sx.stx_atime);
  *lastWrite = FileTimeOfStatx(sx.stx_mtime);
  *creation = FileTimeOfStatx((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
}

BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime,
                 LPFILETIME lastWriteTime) {
  // Holding the shared pointer until return keeps the object's destructor from closing the
  // descriptor during the calls below.
  auto object = FindFile(file);
  if (!object) return FALSE;
  struct stat st;
  if (fstat(object->fd, &st) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // EntryTimes writes through all three pointers, so locals take the results and the caller may
  // pass null for any of them.
  FILETIME c, a, w;
  EntryTimes(object->fd, "", AT_EMPTY_PATH, st, &c, &a, &w);
  if (creationTime) *creationTime = c;
  if (lastAccessTime) *lastAccessTime = a;
  if (lastWriteTime) *lastWriteTime = w;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* creationTime, const FILETIME* lastAccessTime,
                 const FILETIME* lastWriteTime) {
  (void)creationTime;  // the system keeps no settable creation time
  auto object = FindFile(file);
  if (!object) return FALSE;
  struct timespec times[2];
  // futimens ignores tv_sec in an entry marked this way. Index 0 is the access time, index 1 the
  // write time.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (!Leaves(lastAccessTime)) times[0] = TimespecOfFileTime(*lastAccessTime);
  if (!Leaves(lastWriteTime)) times[1] = TimespecOfFileTime(*lastWriteTime);
  // With nothing to change, the call succeeds without touching the file.
  if (times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) {
    if (futimens(object->fd, times) != 0) {
      SetLastErrorFromErrno(errno);
      return FALSE;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

void GetSystemTimeAsFileTime(LPFILETIME systemTime) {
  if (systemTime == nullptr) return;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  *systemTime = FileTimeOfTimespec(now);
}
