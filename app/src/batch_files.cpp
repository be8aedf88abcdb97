// The batch run's work: the list is cut into pieces that worker processes, one per processor,
// each with an engine of its own, take in turn. A worker commits its written files in batches,
// so that a file costs no flush of its own while every target still holds its whole old or its
// whole new text; a piece's batch goes in place in the background while the next piece is
// formatted.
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

// The written files of a replacement batch, by list index, and the queue they are reported to.
struct Pending {
  std::vector<int> items;
  WorkerQueue* queue = nullptr;
};

// Reports the files of a batch once they are in place: a file whose new text could not take
// its place failed. A result is reported only then, so that a worker that ends early leaves the
// files it has not put in place reported as lost.
void ReportBatch(void* context, const DWORD* codes, int count) {
  const Pending& batch = *static_cast<const Pending*>(context);
  for (size_t k = 0; k < batch.items.size(); ++k) {
    const bool placed = static_cast<int>(k) < count && codes[k] == ERROR_SUCCESS;
    ReportQueuedResult(batch.queue, batch.items[k], placed ? 0 : -2);
  }
}

// Ends the open replacement batch, puts its files in place and reports them.
void FinishBatch(Pending& pending) {
  std::vector<DWORD> codes(pending.items.size(), ERROR_SUCCESS);
  FinishReplaceBatch(codes.data(), static_cast<int>(codes.size()));
  ReportBatch(&pending, codes.data(), static_cast<int>(codes.size()));
  pending.items.clear();
}

// Ends the open replacement batch at the end of a piece: its files go in place in the
// background while the next piece is formatted (the batch before it is waited for first).
void HandOffBatch(Pending& pending, Pending& placing) {
  WaitForBackgroundReplaceBatch();
  placing.items.swap(pending.items);
  pending.items.clear();
  FinishReplaceBatchInBackground(ReportBatch, &placing);
}

void FormatFromQueue(WorkerQueue* queue, void* context) {
  const BatchWork& work = *static_cast<const BatchWork*>(context);
  Pending pending, placing;
  pending.queue = placing.queue = queue;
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
        FinishBatch(pending);
        BeginReplaceBatch();
      }
      const int32_t result = FormatSourceFile(path, path);
      if (result == 0)
        pending.items.push_back(item);
      else
        ReportQueuedResult(queue, item, result);
    }
    // While the batch before is still going in place, this one grows instead of waiting.
    if (!pending.items.empty() && !BackgroundReplaceBatchBusy()) {
      HandOffBatch(pending, placing);
      BeginReplaceBatch();
    }
  }
  FinishBatch(pending);
  WaitForBackgroundReplaceBatch();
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
