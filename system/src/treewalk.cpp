// The tree scan and the tree copy: one walker over the source tree, level by level (at most 15
// below the start), that counts or copies the files matching the include and exclude lists and
// tells the caller's callback about every step.
#include "system/treewalk.h"

#include <string>

#include "path_chars.h"
#include "system/paths.h"
#include "system/safefile.h"
#include "wincalls.h"

namespace {

using namespace system_detail;

constexpr size_t kLongestStart = 255;   // a start of 256 characters or more is refused
constexpr size_t kLongestFolder = 256;  // a folder path of 257 or more is not entered
constexpr size_t kLongestSearch = 259;  // start and search pattern stay below 260
constexpr size_t kCutStart = 258;
constexpr int kDeepestEntered = 15;
constexpr uint32_t kCopyFlagBits = 0x1FFF;
constexpr uint32_t kCopyFlagsAdded = FCM_KEEP_COUNTER | FCM_COUNT_SKIPPED;

// Signals inside a walk.
constexpr int32_t kGoOn = 1;
constexpr int32_t kStopped = 0;

bool IsFolderLink(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

template <typename Ch>
bool IsDots(const Ch* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The start folder of a walk: the folder part of the path, or the path cut to 258 characters
// with a separator behind it.
template <typename Ch>
Text<Ch> StartFolder(const Ch* path, bool folderPart) {
  if (folderPart) return Text<Ch>(path, static_cast<size_t>(PathNameOffset(0, path)));
  Text<Ch> start(path, static_cast<size_t>(Length(path)));
  if (start.size() > kCutStart) start.resize(kCutStart);
  if (start.empty() || !IsSep(start.back())) start.push_back('\\');
  return start;
}

// A 32-bit or 64-bit counter of the caller's.
void AddTo(void* counter, bool wide, uint64_t n) {
  if (counter == nullptr) return;
  if (wide) {
    *static_cast<uint64_t*>(counter) += n;
  } else {
    *static_cast<uint32_t*>(counter) += static_cast<uint32_t>(n);
  }
}
void Clear(void* counter, bool wide) {
  if (counter == nullptr) return;
  if (wide) {
    *static_cast<uint64_t*>(counter) = 0;
  } else {
    *static_cast<uint32_t*>(counter) = 0;
  }
}

template <typename T>
void RaiseTo(T* total, T done) {
  if (*total < done) *total = done;
}

template <typename Ch>
class Walker {
 public:
  using Context = BasicTreeWalkContext<Ch>;

  Walker(uint32_t flags, Context* context) : flags_(flags), context_(context) {}

  // The callback's answer (0 without a callback).
  int32_t Tell(const Text<Ch>& path, size_t namePosition, int32_t event, int64_t value) {
    context_->eventValue = value;
    if (context_->callback == nullptr) return 0;
    return context_->callback(context_->userValue, path.c_str(), static_cast<int32_t>(namePosition),
                              event, context_);
  }

  // Reads the include list; false when start and pattern do not fit (ERROR_BAD_PATHNAME set).
  bool Prepare(const Text<Ch>& start) {
    const Ch* include = context_->includeList;
    int count = 0;
    if (include != nullptr && include[0] != 0) {
      count = 1;
      for (const Ch* p = include; *p != 0; ++p) count += *p == ';';
      if (include[1] == 0 && include[0] != '*') count = 0;  // one character that is no '*'
    }
    context_->includeCount = static_cast<int16_t>(count);
    testInclude_ = count > 0;
    pattern_ = Literal<Ch>("*");
    if (count == 1 && !(flags_ & TWF_SUBDIRS)) {
      // The one pattern is the system's search pattern; no further test.
      pattern_ = include;
      testInclude_ = false;
      if (start.size() + pattern_.size() > kLongestSearch) {
        SetLastError(ERROR_BAD_PATHNAME);
        return false;
      }
    }
    return true;
  }

  void ResetCounters() {
    if (flags_ & TWF_KEEP_COUNTERS) return;
    context_->bytesDone = context_->bytesTotal = 0;
    context_->filesDone = context_->filesTotal = 0;
    context_->directoriesDone = context_->directoriesTotal = 0;
    const bool wide = (flags_ & TWF_COUNTERS64) != 0;
    Clear(context_->sizeCounter, wide);
    Clear(context_->copyCounter, wide);
  }

  const Text<Ch>& pattern() const { return pattern_; }

  // Walks one level of the source (and with copying, of the target alongside). kGoOn, kStopped,
  // or at the top a negative result.
  int32_t Level(const Text<Ch>& folder, const Text<Ch>& pattern, const Text<Ch>* target, bool top) {
    FindData<Ch> data;
    HANDLE search = FindFirst((folder + pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD e = GetLastError();
      if (e == ERROR_FILE_NOT_FOUND) return kGoOn;  // nothing matches: an empty level
      const int32_t code = e == ERROR_PATH_NOT_FOUND ? TWR_NOT_FOUND : TWR_CANNOT_SEARCH;
      context_->nameLength = 0;
      const int32_t answer = Tell(folder, folder.size(), TWE_ERROR, code);
      if (top) return code;
      return answer < 0 ? kStopped : kGoOn;
    }
    int32_t result = kGoOn;
    do {
      if (context_->cancel != nullptr && *context_->cancel != 0) {
        result = kStopped;
        break;
      }
      if (IsDots(data.cFileName)) continue;
      context_->findData = &data;
      const size_t nameLength = static_cast<size_t>(Length(data.cFileName));
      context_->nameLength = static_cast<int16_t>(nameLength);
      const Text<Ch> path = folder + data.cFileName;
      result = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                   ? Folder(folder, path, data, target)
                   : File(folder, path, data, target);
    } while (result == kGoOn && FindNext(search, &data));
    FindClose(search);
    return result;
  }

 private:
  void CountFolder() {
    if (copying()) {
      ++context_->directoriesDone;
      RaiseTo(&context_->directoriesTotal, context_->directoriesDone);
    } else {
      ++context_->directoriesTotal;
    }
  }
  bool copying() const { return copying_; }

  int32_t Folder(const Text<Ch>& folder, const Text<Ch>& path, const FindData<Ch>& data,
                 const Text<Ch>* target) {
    // A link to a folder is met, never entered: it may lead out of the tree or round in a circle.
    if (IsFolderLink(data.dwFileAttributes) || !(flags_ & TWF_SUBDIRS)) {
      CountFolder();
      return kGoOn;
    }
    const Text<Ch> sub = path + static_cast<Ch>('\\');
    const Text<Ch> targetSub =
        target != nullptr ? *target + data.cFileName + static_cast<Ch>('\\') : Text<Ch>();
    if (sub.size() > kLongestFolder || targetSub.size() > kLongestFolder) {
      SetLastError(ERROR_BAD_PATHNAME);
      if (Tell(sub, folder.size(), TWE_ERROR, TWR_BAD_PATH) < 0) return kStopped;
      CountFolder();
      return kGoOn;
    }
    const int32_t answer = Tell(sub, folder.size(), TWE_DIR, 0);
    if (answer < 0) return kStopped;
    if (answer > 0) return kGoOn;
    CountFolder();
    if (context_->depth >= kDeepestEntered) return kGoOn;
    if (target != nullptr && CreateDirectoryPath(targetSub.c_str()) == 0) {
      if (flags_ & TWF_STOP_ON_ERROR) return TWR_NOT_CREATED;
      return Tell(targetSub, target->size(), TWE_ERROR, TWR_NOT_CREATED) < 0 ? kStopped : kGoOn;
    }
    ++context_->depth;
    const int32_t result =
        Level(sub, Literal<Ch>("*"), target != nullptr ? &targetSub : nullptr, false);
    --context_->depth;
    return result;
  }

  int32_t File(const Text<Ch>& folder, const Text<Ch>& path, const FindData<Ch>& data,
               const Text<Ch>* target) {
    const int nameLength = static_cast<int>(path.size() - folder.size());
    if (testInclude_ && MatchList(data.cFileName, nameLength, context_->includeList) <= 0)
      return kGoOn;
    if (MatchList(data.cFileName, nameLength, context_->excludeList) > 0) return kGoOn;
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const int32_t answer =
        Tell(path, folder.size(), copying() ? TWE_COPY : TWE_FILE, static_cast<int64_t>(size));
    if (answer < 0) return kStopped;
    if (answer > 0) return kGoOn;
    if (!copying()) {
      ++context_->filesTotal;
      context_->bytesTotal += size;
      if (context_->sizeCounter != &context_->bytesTotal)
        AddTo(context_->sizeCounter, (flags_ & TWF_COUNTERS64) != 0, size);
      return kGoOn;
    }
    const Text<Ch> targetPath = *target + data.cFileName;
    const int32_t copied =
        CopyOne(path.c_str(), targetPath.c_str(), (flags_ & kCopyFlagBits) | kCopyFlagsAdded);
    int32_t result = kGoOn;
    if (copied == FCM_CANCELLED) {
      result = kStopped;
    } else if (copied < 0) {
      if (flags_ & TWF_STOP_ON_ERROR) {
        result = copied;
      } else if (Tell(path, folder.size(), TWE_ERROR, static_cast<int64_t>(size)) < 0) {
        result = kStopped;
      }
    }
    ++context_->filesDone;
    if (context_->copyCounter != &context_->bytesDone) context_->bytesDone += size;
    RaiseTo(&context_->filesTotal, context_->filesDone);
    RaiseTo(&context_->bytesTotal, context_->bytesDone);
    return result;
  }

  int32_t CopyOne(const Ch* from, const Ch* to, uint32_t flags) {
    if constexpr (sizeof(Ch) == 1) {
      return FileCopyMove(flags, from, to, context_->copyCounter, nullptr, context_->cancel);
    } else {
      return FileCopyMoveW(flags, from, to, context_->copyCounter, nullptr, context_->cancel);
    }
  }

 public:
  void StartCopying() { copying_ = true; }

 private:
  uint32_t flags_;
  Context* context_;
  Text<Ch> pattern_;
  bool testInclude_ = false;
  bool copying_ = false;
};

// Gives the caller's search-path buffer back and sends the end event when it is due.
template <typename Ch>
int32_t Finish(uint32_t flags, BasicTreeWalkContext<Ch>* context, Ch* callerBuffer,
               int32_t result) {
  context->searchPath = callerBuffer;
  if (!(flags & TWF_COUNT_PASS)) {
    context->nameLength = 0;
    Walker<Ch>(flags, context).Tell(Text<Ch>(), 0, TWE_END, result);
    context->searchPath = callerBuffer;
  }
  return result;
}

template <typename Ch>
int32_t ScanT(uint32_t flags, const Ch* start, BasicTreeWalkContext<Ch>* context) {
  if (context == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TWR_NOT_FOUND;
  }
  Ch* const callerBuffer = context->searchPath;
  if (start == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return Finish(flags, context, callerBuffer, TWR_NOT_FOUND);
  }
  Walker<Ch> walker(flags, context);
  const Text<Ch> folder = StartFolder(start, (flags & TWF_START_FROM_PATH) != 0);
  if (folder.size() > kLongestStart) {
    SetLastError(ERROR_BAD_PATHNAME);
    context->nameLength = 0;
    walker.Tell(folder, folder.size(), TWE_ERROR, TWR_BAD_PATH);
    return Finish(flags, context, callerBuffer, TWR_BAD_PATH);
  }
  if (!walker.Prepare(folder)) return Finish(flags, context, callerBuffer, TWR_BAD_PATH);
  walker.ResetCounters();
  context->depth = 0;
  if (flags & (TWF_PREPARE | TWF_COUNT_PASS)) {
    const Text<Ch> search = folder + walker.pattern();
    if (callerBuffer != nullptr) {
      search.copy(callerBuffer, search.size());
      callerBuffer[search.size()] = 0;
    }
    if (flags & TWF_PREPARE) {
      context->eventValue = static_cast<int64_t>(reinterpret_cast<INT_PTR>(context->excludeList));
      context->nameLength = static_cast<int16_t>(folder.size());
      return 1;
    }
  }
  const int32_t walked = walker.Level(folder, walker.pattern(), nullptr, true);
  const int32_t result = walked < 0 ? walked : walked == kStopped ? 0 : context->filesTotal;
  return Finish(flags, context, callerBuffer, result);
}

// True when the two folders are the same or one lies inside the other, compared level by level
// without regard to case; also when either has no full path.
template <typename Ch>
bool Nested(const Text<Ch>& a, const Text<Ch>& b) {
  Ch fullA[MAX_PATH * 4], fullB[MAX_PATH * 4];
  const Text<Ch> dot = Literal<Ch>(".");
  const DWORD n = FullPathName(a.empty() ? dot.c_str() : a.c_str(), MAX_PATH * 4, fullA);
  const DWORD m = FullPathName(b.empty() ? dot.c_str() : b.c_str(), MAX_PATH * 4, fullB);
  if (n == 0 || m == 0 || n >= MAX_PATH * 4 - 1 || m >= MAX_PATH * 4 - 1) return true;
  Text<Ch> x(fullA, n), y(fullB, m);
  if (!IsSep(x.back())) x.push_back('\\');
  if (!IsSep(y.back())) y.push_back('\\');
  const size_t shorter = x.size() < y.size() ? x.size() : y.size();
  return CompareNoCase(x.c_str(), y.c_str(), static_cast<int>(shorter)) == 0;
}

template <typename Ch>
int32_t CopyT(uint32_t flags, const Ch* source, const Ch* target,
              BasicTreeWalkContext<Ch>* context) {
  if (context == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TWR_NOT_FOUND;
  }
  Ch* const callerBuffer = context->searchPath;
  if (source == nullptr || target == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return Finish(flags, context, callerBuffer, TWR_NOT_FOUND);
  }
  Walker<Ch> walker(flags, context);
  const Text<Ch> from = StartFolder(source, (flags & TWF_START_FROM_PATH) != 0);
  const Text<Ch> to = StartFolder(target, (flags & TWF_TARGET_FROM_PATH) != 0);
  // Emptying or filling a target that is the source, holds it or lies in it would destroy the
  // source or copy it into itself.
  if (Nested(from, to)) {
    context->nameLength = 0;
    walker.Tell(to, to.size(), TWE_ERROR, TWR_NOT_EMPTIED);
    return Finish(flags, context, callerBuffer, TWR_NOT_EMPTIED);
  }
  // A target that is too long is refused, never cut (a cut path names another folder).
  if (to.size() > kLongestStart) {
    SetLastError(ERROR_BAD_PATHNAME);
    context->nameLength = 0;
    walker.Tell(to, to.size(), TWE_ERROR, TWR_BAD_PATH);
    return Finish(flags, context, callerBuffer, TWR_BAD_PATH);
  }
  Ch search[MAX_PATH];
  context->searchPath = search;
  const uint32_t pass = context->sizeCounter != nullptr ? TWF_COUNT_PASS : TWF_PREPARE;
  const int32_t scanned = ScanT((flags & ~(TWF_COUNT_PASS | TWF_PREPARE)) | pass, source, context);
  if (scanned <= 0) return Finish(flags, context, callerBuffer, scanned);
  walker.Prepare(from);  // the same pattern as the scan's, which has just fitted

  if (flags & TWF_MAKE_TARGET) {
    const int made = CreateDirectoryPath(to.c_str());
    if (made == 0) {
      context->nameLength = 0;
      walker.Tell(to, to.size(), TWE_ERROR, TWR_NOT_CREATED);
      return Finish(flags, context, callerBuffer, TWR_NOT_CREATED);
    }
    if (made == 1) flags &= ~TWF_CLEAR_TARGET;  // a new folder is empty
  }
  if (flags & TWF_CLEAR_TARGET) {
    context->nameLength = 0;
    const int32_t answer = walker.Tell(to, to.size(), TWE_CLEAR, 0);
    if (answer < 0) return Finish(flags, context, callerBuffer, 0);
    if (answer == 0 && !DeleteTree(to.c_str(), DTF_KEEPROOT)) {
      if (flags & TWF_STOP_ON_ERROR) return Finish(flags, context, callerBuffer, TWR_NOT_EMPTIED);
      if (walker.Tell(to, to.size(), TWE_ERROR, TWR_NOT_EMPTIED) < 0)
        return Finish(flags, context, callerBuffer, 0);
    }
  }
  walker.StartCopying();
  context->depth = 0;
  const int32_t walked = walker.Level(from, walker.pattern(), &to, true);
  const int32_t result = walked < 0 ? walked : walked == kStopped ? 0 : context->filesTotal;
  return Finish(flags, context, callerBuffer, result);
}

}  // namespace

int32_t TreeScan(uint32_t flags, const char* start, TreeWalkContext* context) {
  return ScanT(flags, start, context);
}
int32_t TreeScanW(uint32_t flags, const WCHAR* start, TreeWalkContextW* context) {
  return ScanT(flags, start, context);
}
int32_t TreeCopy(uint32_t flags, const char* source, const char* target, TreeWalkContext* context) {
  return CopyT(flags, source, target, context);
}
int32_t TreeCopyW(uint32_t flags, const WCHAR* source, const WCHAR* target,
                  TreeWalkContextW* context) {
  return CopyT(flags, source, target, context);
}
