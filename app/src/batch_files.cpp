// The batch run's work: files are spread over worker processes, one per processor, each with an
// engine of its own. A worker commits its written files in batches, so that a file costs no
// flush of its own while every target still holds its whole old or its whole new text.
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

// Ends the open replacement batch: a file whose new text could not take its place failed.
void FinishBatch(std::vector<int>& pending, int32_t* results) {
  std::vector<DWORD> codes(pending.size(), ERROR_SUCCESS);
  FinishReplaceBatch(codes.data(), static_cast<int>(codes.size()));
  for (size_t k = 0; k < pending.size(); ++k)
    if (codes[k] != ERROR_SUCCESS) results[pending[k]] = -2;
  pending.clear();
}

void FormatInBatches(const int* items, int count, int32_t* results, void* context) {
  const CTextList& files = *static_cast<const CTextList*>(context);
  std::vector<int> pending;
  BeginReplaceBatch();
  for (int k = 0; k < count; ++k) {
    const char* path = files.TextAt(items[k]);
    // A file named again is read only after its first result is in place.
    if (pending.size() >= kBatchFiles || ReplaceBatchHolds(path)) {
      FinishBatch(pending, results);
      BeginReplaceBatch();
    }
    results[k] = FormatSourceFile(path, path);
    if (results[k] == 0) pending.push_back(k);
  }
  FinishBatch(pending, results);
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
  // Neighbours in the list go to the same worker: the files of one folder mostly stay together,
  // so that each worker flushes few folders. A file named twice is one group, so one worker.
  for (int& g : group)
    g = static_cast<int>(static_cast<int64_t>(g) * workers / distinct);
  // A worker that ends before reporting leaves its remaining files unformatted.
  RunInWorkerProcesses(workers, group.data(), count, FormatInBatches,
                       const_cast<CTextList*>(&files), -3, results);
}
