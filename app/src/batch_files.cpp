// The batch run's work: the list is cut into pieces that worker processes, one per processor,
// each with an engine of its own, take in turn. A worker commits its written files in batches,
// so that a file costs no flush of its own while every target still holds its whole old or its
// whole new text.
#include "batch_files.h"

#include <platform/kernel/paths.h>
#include <platform/kernel/stream.h>
#include <platform/kernel/workers.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formatter/formatter.h"

namespace {

// How many written files a worker holds back before making them durable together.
constexpr size_t kBatchFiles = 256;
// How many pieces the list is cut into per worker; each worker takes the next piece in turn.
constexpr int kPiecesPerWorker = 4;

// What the workers share: the list, and for each entry whether its file is named more than once.
struct BatchWork {
  const CTextList* files;
  std::vector<bool> repeated;
};

// The written files of the open replacement batch, by list index.
struct Pending {
  std::vector<int> items;
  std::vector<int32_t> results;
};

// Ends the open replacement batch and reports its files: a file whose new text could not take
// its place failed. A result is reported only once the file is in place, so that a worker that
// ends early leaves the files it has not put in place reported as lost.
void FinishBatch(Pending& pending, WorkerQueue* queue) {
  std::vector<DWORD> codes(pending.items.size(), ERROR_SUCCESS);
  FinishReplaceBatch(codes.data(), static_cast<int>(codes.size()));
  for (size_t k = 0; k < pending.items.size(); ++k)
    ReportQueuedResult(queue, pending.items[k], codes[k] != ERROR_SUCCESS ? -2 : 0);
  pending.items.clear();
}

void FormatFromQueue(WorkerQueue* queue, void* context) {
  const BatchWork& work = *static_cast<const BatchWork*>(context);
  Pending pending;
  BeginReplaceBatch();
  const int* items = nullptr;
  int count = 0;
  while (TakeQueuedItems(queue, &items, &count)) {
    for (int k = 0; k < count; ++k) {
      const int item = items[k];
      const char* path = work.files->TextAt(item);
      // A file named again is read only after its first result is in place.
      if (pending.items.size() >= kBatchFiles ||
          (work.repeated[static_cast<size_t>(item)] && ReplaceBatchHolds(path))) {
        FinishBatch(pending, queue);
        BeginReplaceBatch();
      }
      const int32_t result = FormatSourceFile(path, path);
      if (result == 0)
        pending.items.push_back(item);
      else
        ReportQueuedResult(queue, item, result);
    }
  }
  FinishBatch(pending, queue);
}

// The file's full path, by which two namings of one file are told apart from two files.
std::string FileKey(const char* path) {
  char full[4096];
  const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full, n) : std::string(path);
}

}  // namespace

void FormatListedFiles(const CTextList& files, int32_t* results) {
  const int count = files.GetCount();
  std::vector<int> group(static_cast<size_t>(count), 0);
  std::map<std::string, int> groupOf;
  for (int i = 0; i < count; ++i) {
    auto found = groupOf.emplace(FileKey(files.TextAt(i)), static_cast<int>(groupOf.size()));
    group[static_cast<size_t>(i)] = found.first->second;
  }
  const int distinct = static_cast<int>(groupOf.size());
  const int workers = std::min(distinct, static_cast<int>(GetActiveProcessorCount(
                                             ALL_PROCESSOR_GROUPS)));
  if (workers <= 1) {
    for (int i = 0; i < count; ++i) results[i] = FormatSourceFile(files.TextAt(i), files.TextAt(i));
    return;
  }
  BatchWork work{&files, std::vector<bool>(static_cast<size_t>(count), false)};
  std::vector<int> named(static_cast<size_t>(distinct), 0);
  for (int g : group) ++named[static_cast<size_t>(g)];
  for (size_t i = 0; i < group.size(); ++i)
    work.repeated[i] = named[static_cast<size_t>(group[i])] > 1;
  // Neighbours in the list form one piece: the files of one folder mostly stay together, so that
  // each worker flushes few folders. A file named twice is one group, so in one piece. Several
  // pieces per worker let a worker that is done early take over the rest of the work.
  const int pieces = std::min(distinct, workers * kPiecesPerWorker);
  for (int& g : group)
    g = static_cast<int>(static_cast<int64_t>(g) * pieces / distinct);
  // A worker that ends before reporting leaves its remaining files unformatted.
  RunQueuedWorkerProcesses(workers, group.data(), count, pieces, FormatFromQueue, &work, -3,
                           results);
}
