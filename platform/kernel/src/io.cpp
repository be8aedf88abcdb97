// Writes with the injected fault of the tests, and the shared checks of missing names.
#include "io.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/kernel/errors.h"
#include "platform/kernel/testing.h"

namespace {
std::atomic<bool> g_faultArmed{false};
std::mutex g_faultLock;
int64_t g_faultBudget = -1;
int g_faultErrno = ENOSPC;

// How many of size bytes may still be written before the fault strikes; -1 when unlimited.
int64_t FaultAllowance(size_t size) {
  if (!g_faultArmed.load(std::memory_order_relaxed)) return -1;
  std::lock_guard<std::mutex> guard(g_faultLock);
  if (g_faultBudget < 0) return -1;
  const int64_t allowed =
      g_faultBudget < static_cast<int64_t>(size) ? g_faultBudget : static_cast<int64_t>(size);
  g_faultBudget -= allowed;
  return allowed;
}
}  // namespace

void SetWriteFaultForTesting(int64_t bytesBeforeFault, int errnoValue) {
  std::lock_guard<std::mutex> guard(g_faultLock);
  g_faultBudget = bytesBeforeFault;
  g_faultErrno = errnoValue;
  g_faultArmed.store(bytesBeforeFault >= 0, std::memory_order_relaxed);
}

int WriteAll(int fd, const void* data, size_t size, size_t* written) {
  *written = 0;
  const char* p = static_cast<const char*>(data);
  const int64_t allowance = FaultAllowance(size);
  const size_t limit = allowance < 0 ? size : static_cast<size_t>(allowance);
  while (*written < limit) {
    const ssize_t n = write(fd, p + *written, limit - *written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    *written += static_cast<size_t>(n);
  }
  if (limit < size) {
    std::lock_guard<std::mutex> guard(g_faultLock);
    return g_faultErrno;
  }
  return 0;
}

DWORD MissingError(const std::string& native) {
  size_t slash = native.find_last_of('/');
  if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
  // A trailing separator belongs to the name; its folder is what stands before the name.
  if (slash + 1 == native.size() && slash > 0) {
    slash = native.find_last_of('/', slash - 1);
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
  }
  const std::string folder = slash == 0 ? "/" : native.substr(0, slash);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

DWORD PathError(const std::string& native, int e) {
  if (e == ENOENT) return MissingError(native);
  return ErrorFromErrno(e);
}
