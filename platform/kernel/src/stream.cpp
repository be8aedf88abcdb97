// The C run time's streams over program paths, and the atomic replacement of a file through a
// temporary file in the target's folder (written through a cookie stream, so that every write
// goes through the layer and its injected faults).
#include "platform/kernel/stream.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "io.h"
#include "names.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"

namespace {

// Reports a failure to both kinds of caller: errno for the C library's, the last error for ours.
void SetBothErrors(DWORD code) {
  SetLastError(code);
  switch (code) {
    case ERROR_ACCESS_DENIED:
      errno = EACCES;
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      errno = ENOENT;
      break;
    case ERROR_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      errno = EMFILE;
      break;
    default:
      errno = EINVAL;
      break;
  }
}

FILE* OpenNativeStream(const std::string& native, const std::string& mode) {
  bool plus = false;
  for (size_t i = 1; i < mode.size(); ++i) {
    if (mode[i] == '+') {
      plus = true;
    } else if (mode[i] != 'b' && mode[i] != 't') {
      SetBothErrors(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  int flags = O_CLOEXEC;
  const char* fdMode;
  switch (mode.empty() ? 0 : mode[0]) {
    case 'r':
      flags |= plus ? O_RDWR : O_RDONLY;
      fdMode = plus ? "r+" : "r";
      break;
    case 'w':
      flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      fdMode = plus ? "w+" : "w";
      break;
    case 'a':
      flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      fdMode = plus ? "a+" : "a";
      break;
    default:
      SetBothErrors(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  struct stat st;
  if (stat(native.c_str(), &st) == 0) {
    const bool writes = mode[0] != 'r' || plus;
    if (S_ISDIR(st.st_mode) || (writes && IsReadOnlyMode(st.st_mode))) {
      SetBothErrors(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  int fd;
  do {
    fd = open(native.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetBothErrors(PathError(native, errno));
    return nullptr;
  }
  FILE* stream = fdopen(fd, fdMode);
  if (stream == nullptr) {
    const int e = errno;
    close(fd);
    SetLastErrorFromErrno(e);
    errno = e;
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return stream;
}

bool NarrowMode(LPCWSTR mode, std::string* out) {
  out->clear();
  for (; *mode != 0; ++mode) {
    if (*mode > 0x7F) return false;
    out->push_back(static_cast<char>(*mode));
  }
  return true;
}

// --- the replace road ---

struct ReplaceState {
  int fd = -1;
  std::string temp;    // the temporary file beside the target
  std::string target;  // the real file, symbolic links resolved
  int error = 0;       // first failure of a write or of the close
  bool committing = false;
};

std::mutex g_replaceLock;
std::map<FILE*, ReplaceState*>& Replacements() {
  static auto* map = new std::map<FILE*, ReplaceState*>;
  return *map;
}

ssize_t CookieWrite(void* cookie, const char* data, size_t size) {
  auto* state = static_cast<ReplaceState*>(cookie);
  size_t written;
  const int e = WriteAll(state->fd, data, size, &written);
  if (e != 0) {
    if (state->error == 0) state->error = e;
    errno = e;
    return static_cast<ssize_t>(written);
  }
  return static_cast<ssize_t>(size);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  auto* state = static_cast<ReplaceState*>(cookie);
  const off_t pos = lseek(state->fd, static_cast<off_t>(*offset), whence);
  if (pos < 0) return -1;
  *offset = pos;
  return 0;
}

int CookieClose(void* cookie) {
  auto* state = static_cast<ReplaceState*>(cookie);
  int result = 0;
  if (state->fd >= 0 && close(state->fd) != 0 && errno != EINTR) {
    if (state->error == 0) state->error = errno;
    result = -1;
  }
  state->fd = -1;
  if (!state->committing) {
    // Closed without a commit: the target stays as it was.
    {
      std::lock_guard<std::mutex> guard(g_replaceLock);
      auto& map = Replacements();
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second == state) {
          map.erase(it);
          break;
        }
      }
    }
    unlink(state->temp.c_str());
    delete state;
  }
  return result;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What the last look at a target found: its status, or the errno of the failed look.
struct TargetStatus {
  int error = 0;
  struct stat st {};
};

// Follows symbolic links of the last level to the real file (which need not exist yet). With
// status, the look at the real file is kept: for what is no link it is what stat would find.
DWORD ResolveTarget(std::string path, std::string* real, TargetStatus* status = nullptr) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    const int found = lstat(path.c_str(), &st);
    if (found != 0 || !S_ISLNK(st.st_mode)) {
      if (status != nullptr) {
        status->error = found != 0 ? errno : 0;
        status->st = st;
      }
      *real = path;
      return ERROR_SUCCESS;
    }
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return PathError(path, errno);
    link.resize(static_cast<size_t>(n));
    if (link.empty()) return ERROR_CANT_RESOLVE_FILENAME;
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return ERROR_CANT_RESOLVE_FILENAME;
}

// The target's state for a replacement from a look at it: ERROR_SUCCESS with *exists, or the
// reason it may not be replaced.
DWORD JudgeTarget(const std::string& target, const TargetStatus& status, bool* exists) {
  if (status.error == 0) {
    *exists = true;
    const mode_t mode = status.st.st_mode;
    if (!S_ISREG(mode) || IsReadOnlyMode(mode)) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
  }
  *exists = false;
  if (status.error != ENOENT) return ErrorFromErrno(status.error);
  struct stat folder;
  const std::string dir = FolderOf(target);
  if (stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_SUCCESS;
}

// The same from a fresh look at the target.
DWORD CheckTarget(const std::string& target, bool* exists, struct stat* st) {
  TargetStatus status;
  status.error = stat(target.c_str(), &status.st) == 0 ? 0 : errno;
  *st = status.st;
  return JudgeTarget(target, status, exists);
}

// This process's id, asked for once: a copy of the process asks again.
std::atomic<pid_t> g_processId{0};
void ForgetProcessId() {
  g_processId.store(0, std::memory_order_relaxed);
}
pid_t ProcessId() {
  static const bool registered = pthread_atfork(nullptr, nullptr, ForgetProcessId) == 0;
  pid_t pid = registered ? g_processId.load(std::memory_order_relaxed) : 0;
  if (pid == 0) {
    pid = getpid();
    g_processId.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

int CreateTemp(const std::string& folder, std::string* temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long tag = (static_cast<unsigned long>(ProcessId()) << 20) ^
                              static_cast<unsigned long>(now.tv_nsec) ^ (counter++ * 2654435761u);
    char name[40];
    snprintf(name, sizeof name, "/.qf-replace-%08lx", tag & 0xFFFFFFFFul);
    *temp = folder + name;
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

FILE* OpenReplaceNative(const std::string& native) {
  std::string target;
  TargetStatus status;
  if (DWORD e = ResolveTarget(native, &target, &status)) {
    SetBothErrors(e);
    return nullptr;
  }
  bool exists;
  if (DWORD e = JudgeTarget(target, status, &exists)) {
    SetBothErrors(e);
    return nullptr;
  }
  const struct stat& st = status.st;
  auto* state = new ReplaceState;
  state->target = target;
  state->fd = CreateTemp(FolderOf(target), &state->temp);
  if (state->fd < 0) {
    const int e = errno;
    delete state;
    SetBothErrors(ErrorFromErrno(e));
    errno = e;
    return nullptr;
  }
  if (exists) {
    // The new file takes the old one's permission bits and, where allowed, its owner; mostly it
    // has them already (a folder's set-group-ID bit hands its group to new files, so that is
    // looked at rather than assumed).
    struct stat made;
    const bool known = fstat(state->fd, &made) == 0;
    bool chowned = false;
    if (!known || made.st_uid != st.st_uid || made.st_gid != st.st_gid) {
      // Not permitted for an ordinary user on a file of another group: the bits still apply.
      chowned = fchown(state->fd, st.st_uid, st.st_gid) == 0;
    }
    // A change of owner may clear the set-ID bits, so the bits are set again behind it.
    if (!known || chowned || (made.st_mode & 07777) != (st.st_mode & 07777))
      fchmod(state->fd, st.st_mode & 07777);
  }
  cookie_io_functions_t io{};
  io.write = CookieWrite;
  io.seek = CookieSeek;
  io.close = CookieClose;
  FILE* stream = fopencookie(state, "wb", io);
  if (stream == nullptr) {
    close(state->fd);
    unlink(state->temp.c_str());
    delete state;
    SetBothErrors(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(g_replaceLock);
    Replacements()[stream] = state;
  }
  SetLastError(ERROR_SUCCESS);
  return stream;
}

ReplaceState* TakeReplacement(FILE* stream) {
  std::lock_guard<std::mutex> guard(g_replaceLock);
  auto& map = Replacements();
  auto it = map.find(stream);
  if (it == map.end()) return nullptr;
  ReplaceState* state = it->second;
  map.erase(it);
  return state;
}

}  // namespace

FILE* OpenStreamA(LPCSTR path, LPCSTR mode) {
  std::string native;
  if (mode == nullptr) {
    SetBothErrors(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (DWORD e = NativePathA(path, &native)) {
    SetBothErrors(e);
    return nullptr;
  }
  return OpenNativeStream(native, mode);
}

FILE* OpenStreamW(LPCWSTR path, LPCWSTR mode) {
  std::string native, narrowMode;
  if (mode == nullptr || !NarrowMode(mode, &narrowMode)) {
    SetBothErrors(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (DWORD e = NativePathW(path, &native)) {
    SetBothErrors(e);
    return nullptr;
  }
  return OpenNativeStream(native, narrowMode);
}

FILE* OpenReplaceStreamA(LPCSTR target) {
  std::string native;
  if (DWORD e = NativePathA(target, &native)) {
    SetBothErrors(e);
    return nullptr;
  }
  return OpenReplaceNative(native);
}

FILE* OpenReplaceStreamW(LPCWSTR target) {
  std::string native;
  if (DWORD e = NativePathW(target, &native)) {
    SetBothErrors(e);
    return nullptr;
  }
  return OpenReplaceNative(native);
}

namespace {

// The commits a batch has deferred: temporary files written and closed, not yet flushed.
struct DeferredReplacement {
  std::string temp;
  std::string target;
};
struct ReplaceBatch {
  bool open = false;
  std::vector<DeferredReplacement> entries;
};
thread_local ReplaceBatch t_batch;

// Renames the written temporary file over its target; on failure the temporary file goes.
// With oldText, the target's old file is held open across the rename and *oldText receives the
// descriptor (-1 when there was none), so that the caller decides when its blocks are freed.
DWORD MoveIntoPlace(const std::string& temp, const std::string& target, int* oldText = nullptr) {
  // The target may have become read-only while the new text was written.
  bool exists;
  struct stat st;
  DWORD code = CheckTarget(target, &exists, &st);
  if (oldText != nullptr) {
    *oldText = code == ERROR_SUCCESS && exists ? open(target.c_str(), O_PATH | O_CLOEXEC) : -1;
  }
  if (code == ERROR_SUCCESS && rename(temp.c_str(), target.c_str()) != 0)
    code = ErrorFromErrno(errno);
  if (code != ERROR_SUCCESS) unlink(temp.c_str());
  return code;
}

// The old files a batch has renamed over, held open until their blocks may be freed.
struct OldTexts {
  std::vector<int> fds;
  std::atomic<size_t> next{0};
};

void* CloseOldTexts(void* context) {
  auto* old = static_cast<OldTexts*>(context);
  for (size_t k; (k = old->next.fetch_add(1)) < old->fds.size();) close(old->fds[k]);
  return nullptr;
}

// Frees the old files' blocks. A file system that discards freed blocks at once makes the last
// close of each old file wait for the device, some milliseconds apiece, and such waits overlap
// well; so several threads close them, each taking the next descriptor.
void ReleaseOldTexts(OldTexts& old) {
  constexpr size_t kFilesPerThread = 8;
  constexpr size_t kMaxThreads = 16;
  const size_t wanted = std::min(kMaxThreads, old.fds.size() / kFilesPerThread);
  std::vector<pthread_t> threads;
  pthread_attr_t attributes;
  if (wanted > 1 && pthread_attr_init(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    for (size_t t = 0; t < wanted; ++t) {
      pthread_t thread;
      if (pthread_create(&thread, &attributes, CloseOldTexts, &old) != 0) break;
      threads.push_back(thread);
    }
    pthread_attr_destroy(&attributes);
  }
  // This thread takes its share too, and all of them when no thread could be made.
  CloseOldTexts(&old);
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
}

// Makes renames in the folder durable; a folder that cannot be synced changes nothing.
void SyncFolder(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace

BOOL CommitReplaceStream(FILE* stream) {
  ReplaceState* state = stream == nullptr ? nullptr : TakeReplacement(stream);
  if (state == nullptr) {
    SetBothErrors(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  state->committing = true;
  const bool deferred = t_batch.open;
  int e = 0;
  if (fflush(stream) != 0) e = state->error != 0 ? state->error : (errno != 0 ? errno : EIO);
  if (e == 0 && state->error != 0) e = state->error;
  if (e == 0 && !deferred && fsync(state->fd) != 0) e = errno;
  fclose(stream);  // closes the descriptor through the cookie
  if (e == 0) e = state->error;
  DWORD code = e != 0 ? ErrorFromErrno(e) : ERROR_SUCCESS;
  if (code == ERROR_SUCCESS && deferred) {
    t_batch.entries.push_back({state->temp, state->target});
    delete state;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  if (code == ERROR_SUCCESS)
    code = MoveIntoPlace(state->temp, state->target);
  else
    unlink(state->temp.c_str());
  if (code != ERROR_SUCCESS) {
    delete state;
    SetBothErrors(code);
    return FALSE;
  }
  SyncFolder(FolderOf(state->target));
  delete state;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL BeginReplaceBatch() {
  if (t_batch.open) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  t_batch.open = true;
  t_batch.entries.clear();
  return TRUE;
}

namespace {

// Makes the deferred commits durable and puts them in place, in order; codes[k] receives the
// k-th one's result, for k below capacity.
void CompleteReplacements(const std::vector<DeferredReplacement>& entries, DWORD* codes,
                          int capacity) {
  // The new texts reach the disk before any of them takes its target's name.
  std::set<dev_t> devices;
  std::set<std::string> looked;  // folders whose device is known
  for (const DeferredReplacement& entry : entries) {
    struct stat st;
    const std::string folder = FolderOf(entry.temp);
    if (!looked.insert(folder).second) continue;
    if (stat(folder.c_str(), &st) != 0 || !devices.insert(st.st_dev).second) continue;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    if (syncfs(fd) != 0) {
      // Without syncfs the files are flushed one by one.
      for (const DeferredReplacement& other : entries) {
        const int file = open(other.temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (file >= 0) {
          fsync(file);
          close(file);
        }
      }
    }
    close(fd);
  }
  std::set<std::string> folders;
  OldTexts old;
  old.fds.reserve(entries.size());
  const int count = static_cast<int>(entries.size());
  for (int k = 0; k < count; ++k) {
    int oldText = -1;
    const DWORD code = MoveIntoPlace(entries[k].temp, entries[k].target, &oldText);
    if (oldText >= 0) old.fds.push_back(oldText);
    if (codes != nullptr && k < capacity) codes[k] = code;
    if (code == ERROR_SUCCESS) folders.insert(FolderOf(entries[k].target));
  }
  for (const std::string& folder : folders) SyncFolder(folder);
  ReleaseOldTexts(old);
}

// The batch a thread has handed to a thread of its own to be put in place.
struct BackgroundBatch {
  bool running = false;
  std::atomic<bool> finished{false};  // the thread is done with the batch
  pthread_t thread{};
  std::vector<DeferredReplacement> entries;
  std::vector<DWORD> codes;
  ReplaceBatchDone done = nullptr;
  void* context = nullptr;
  ~BackgroundBatch() {
    if (running) pthread_join(thread, nullptr);
  }
};
thread_local BackgroundBatch t_background;

// A copy of the process has no background thread: its parent's batch is not its own.
void ForgetBackgroundInCopy() {
  t_background.running = false;
  t_background.entries.clear();
}
[[maybe_unused]] const bool g_forgetsBackgroundInCopies =
    pthread_atfork(nullptr, nullptr, ForgetBackgroundInCopy) == 0;

void CompleteBackgroundBatch(BackgroundBatch& batch) {
  batch.codes.assign(batch.entries.size(), ERROR_SUCCESS);
  CompleteReplacements(batch.entries, batch.codes.data(), static_cast<int>(batch.codes.size()));
  if (batch.done != nullptr)
    batch.done(batch.context, batch.codes.data(), static_cast<int>(batch.codes.size()));
}

void* RunBackgroundBatch(void* context) {
  auto* batch = static_cast<BackgroundBatch*>(context);
  CompleteBackgroundBatch(*batch);
  batch->finished.store(true, std::memory_order_release);
  return nullptr;
}

// Waits for this thread's batch in the background, if there is one, and forgets it.
void JoinBackgroundBatch() {
  if (!t_background.running) return;
  pthread_join(t_background.thread, nullptr);
  t_background.running = false;
  t_background.entries.clear();
  t_background.codes.clear();
}

}  // namespace

int FinishReplaceBatch(DWORD* codes, int capacity) {
  if (!t_batch.open) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return -1;
  }
  t_batch.open = false;
  std::vector<DeferredReplacement> entries;
  entries.swap(t_batch.entries);
  // An earlier batch of the same target goes in place first.
  JoinBackgroundBatch();
  CompleteReplacements(entries, codes, capacity);
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(entries.size());
}

BOOL FinishReplaceBatchInBackground(ReplaceBatchDone done, void* context) {
  if (!t_batch.open) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  t_batch.open = false;
  JoinBackgroundBatch();
  BackgroundBatch& batch = t_background;
  batch.entries.swap(t_batch.entries);
  t_batch.entries.clear();
  batch.done = done;
  batch.context = context;
  batch.finished.store(false, std::memory_order_relaxed);
  pthread_attr_t attributes;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    started = pthread_create(&batch.thread, &attributes, RunBackgroundBatch, &batch) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (started) {
    batch.running = true;
  } else {
    // No thread could be made: the batch is put in place here and now.
    CompleteBackgroundBatch(batch);
    batch.entries.clear();
    batch.codes.clear();
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

void WaitForBackgroundReplaceBatch() {
  JoinBackgroundBatch();
}

BOOL BackgroundReplaceBatchBusy() {
  return t_background.running && !t_background.finished.load(std::memory_order_acquire);
}

namespace {

bool HoldsTarget(const std::vector<DeferredReplacement>& entries, const std::string& target) {
  for (const DeferredReplacement& entry : entries)
    if (entry.target == target) return true;
  return false;
}

}  // namespace

BOOL ReplaceBatchHolds(LPCSTR path) {
  const bool open = t_batch.open && !t_batch.entries.empty();
  if (!open && !t_background.running) return FALSE;
  std::string native, target;
  if (NativePathA(path, &native) != ERROR_SUCCESS || ResolveTarget(native, &target) != ERROR_SUCCESS)
    return FALSE;
  // The background thread only reads its list: it may be looked at meanwhile.
  if (open && HoldsTarget(t_batch.entries, target)) return TRUE;
  return t_background.running && HoldsTarget(t_background.entries, target);
}

void AbortReplaceStream(FILE* stream) {
  ReplaceState* state = stream == nullptr ? nullptr : TakeReplacement(stream);
  if (state == nullptr) return;
  fclose(stream);  // not committing: the cookie removes the temporary file
}
