// Copies of the process as workers: each gets its items, runs them and writes their results
// through a pipe; the caller collects them in item order. The queued form hands out pieces
// through a counter in memory shared with the copies, which write their results there.
#include "platform/kernel/workers.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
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

// The shared part of a queued run: the next piece to take, then one result per item. The
// items of every piece are in the caller's memory, which each copy inherits.
struct WorkerQueue {
  int nextPiece;
  int pieces;
  int count;
  const int* pieceStart;  // pieces + 1 offsets into pieceItems
  const int* pieceItems;  // the items of piece p from pieceStart[p] to pieceStart[p + 1]
  int32_t* results;       // count results, in the shared mapping
};

BOOL TakeQueuedItems(WorkerQueue* queue, const int** items, int* count) {
  if (queue == nullptr || items == nullptr || count == nullptr) return FALSE;
  const int p = __atomic_fetch_add(&queue->nextPiece, 1, __ATOMIC_ACQ_REL);
  if (p >= queue->pieces) return FALSE;
  *items = queue->pieceItems + queue->pieceStart[p];
  *count = queue->pieceStart[p + 1] - queue->pieceStart[p];
  return TRUE;
}

void ReportQueuedResult(WorkerQueue* queue, int item, int32_t result) {
  if (queue == nullptr || item < 0 || item >= queue->count) return;
  __atomic_store_n(&queue->results[item], result, __ATOMIC_RELEASE);
}

int RunQueuedWorkerProcesses(int workers, const int* piece, int count, int pieces,
                             QueuedWorkerProc proc, void* context, int32_t lostResult,
                             int32_t* results) {
  if (workers <= 0 || count <= 0 || pieces <= 0 || piece == nullptr || proc == nullptr ||
      results == nullptr)
    return 0;
  // The items of each piece in index order; an item with no valid piece is never taken.
  const size_t n = static_cast<size_t>(pieces);
  std::vector<int> start(n + 1, 0);
  for (int i = 0; i < count; ++i)
    if (piece[i] >= 0 && piece[i] < pieces) ++start[static_cast<size_t>(piece[i]) + 1];
  for (size_t p = 0; p < n; ++p) start[p + 1] += start[p];
  std::vector<int> items(static_cast<size_t>(start[n]));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int i = 0; i < count; ++i) {
    if (piece[i] < 0 || piece[i] >= pieces) continue;
    int& at = fill[static_cast<size_t>(piece[i])];
    items[static_cast<size_t>(at++)] = i;
  }
  for (int i = 0; i < count; ++i) results[i] = lostResult;

  const size_t bytes = sizeof(WorkerQueue) + static_cast<size_t>(count) * sizeof(int32_t);
  void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  WorkerQueue local;
  WorkerQueue* queue = shared != MAP_FAILED ? static_cast<WorkerQueue*>(shared) : &local;
  queue->nextPiece = 0;
  queue->pieces = pieces;
  queue->count = count;
  queue->pieceStart = start.data();
  queue->pieceItems = items.data();
  queue->results = shared != MAP_FAILED ? reinterpret_cast<int32_t*>(queue + 1) : results;
  for (int i = 0; i < count; ++i) queue->results[i] = lostResult;

  int made = 0;
  if (shared != MAP_FAILED) {
    // Buffered output would be written once more by every copy.
    std::fflush(nullptr);
    const int copies = std::min(workers, pieces);
    std::vector<pid_t> pids;
    for (int w = 0; w < copies; ++w) {
      const pid_t pid = fork();
      if (pid == 0) {
        proc(queue, context);
        _exit(0);
      }
      if (pid < 0) break;
      pids.push_back(pid);
    }
    made = static_cast<int>(pids.size());
    for (pid_t pid : pids) {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  // No copy could be made: the work is done here.
  if (made == 0) proc(queue, context);
  if (queue->results != results) {
    for (int i = 0; i < count; ++i)
      results[i] = __atomic_load_n(&queue->results[i], __ATOMIC_ACQUIRE);
  }
  if (shared != MAP_FAILED) munmap(shared, bytes);
  return made;
}
