// Copies of the process as workers: each gets its items, runs them and writes their results
// through a pipe; the caller collects them in item order.
#include "platform/kernel/workers.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/kernel/errors.h"

namespace {

bool WriteAllBytes(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads up to size bytes until the writer closes its end; returns how many arrived.
size_t ReadUntilClosed(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, p + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

struct Worker {
  std::vector<int> items;
  std::vector<int32_t> results;
  pid_t pid = -1;
  int pipe = -1;
};

}  // namespace

DWORD GetActiveProcessorCount(WORD groupNumber) {
  if (groupNumber != 0 && groupNumber != ALL_PROCESSOR_GROUPS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<DWORD>(CPU_COUNT(&set));
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<DWORD>(online) : 1;
}

int RunInWorkerProcesses(int workers, const int* group, int count, WorkerProc proc, void* context,
                         int32_t lostResult, int32_t* results) {
  if (workers <= 0 || count <= 0 || group == nullptr || proc == nullptr || results == nullptr)
    return 0;
  std::vector<Worker> copies(static_cast<size_t>(workers));
  for (int i = 0; i < count; ++i) {
    const int g = group[i];
    if (g >= 0 && g < workers) copies[static_cast<size_t>(g)].items.push_back(i);
    results[i] = lostResult;
  }
  // Buffered output would be written once more by every copy.
  std::fflush(nullptr);
  int made = 0;
  for (Worker& w : copies) {
    if (w.items.empty()) continue;
    w.results.assign(w.items.size(), lostResult);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      w.pid = fork();
      if (w.pid == 0) {
        close(fds[0]);
        for (const Worker& other : copies)
          if (other.pipe >= 0) close(other.pipe);
        proc(w.items.data(), static_cast<int>(w.items.size()), w.results.data(), context);
        const bool sent =
            WriteAllBytes(fds[1], w.results.data(), w.results.size() * sizeof(int32_t));
        _exit(sent ? 0 : 1);
      }
      close(fds[1]);
      if (w.pid > 0) {
        w.pipe = fds[0];
        ++made;
        continue;
      }
      close(fds[0]);
    }
    // No copy could be made: the work is done here.
    proc(w.items.data(), static_cast<int>(w.items.size()), w.results.data(), context);
    for (size_t k = 0; k < w.items.size(); ++k) results[w.items[k]] = w.results[k];
  }
  for (Worker& w : copies) {
    if (w.pipe < 0) continue;
    const size_t want = w.results.size() * sizeof(int32_t);
    std::vector<int32_t> got(w.results.size(), lostResult);
    const size_t bytes = ReadUntilClosed(w.pipe, got.data(), want);
    close(w.pipe);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const size_t complete = bytes / sizeof(int32_t);
    for (size_t k = 0; k < complete; ++k) results[w.items[k]] = got[k];
  }
  return made;
}
