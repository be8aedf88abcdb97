// Tests of the worker copies of the process: every item's result arrives in item order, the
// items of one group run in one copy in their order, and a copy that dies loses only its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

// Each result is the item index times 10 plus the item's position in its copy; a result of
// the item "dies" item ends the copy without a report.
struct Job {
  int dies = -1;
  pid_t caller = 0;
  bool ranInCaller = false;
};

void RunJob(const int* items, int count, int32_t* results, void* context) {
  auto* job = static_cast<Job*>(context);
  if (getpid() == job->caller) job->ranInCaller = true;
  for (int k = 0; k < count; ++k) {
    if (items[k] == job->dies) _exit(3);
    results[k] = items[k] * 10 + k;
  }
}

TEST(Workers, ResultsArriveInItemOrderFromEveryCopy) {
  const std::vector<int> group = {0, 1, 2, 0, 1, 2, 2};
  std::vector<int32_t> results(group.size(), 0);
  Job job;
  job.caller = getpid();
  EXPECT_EQ(RunInWorkerProcesses(3, group.data(), static_cast<int>(group.size()), RunJob, &job, -1,
                                 results.data()),
            3);
  EXPECT_FALSE(job.ranInCaller);
  EXPECT_EQ(results, (std::vector<int32_t>{0, 10, 20, 31, 41, 51, 62}));
}

TEST(Workers, ACopyThatDiesLosesOnlyItsOwnItems) {
  const std::vector<int> group = {0, 1, 0, 1};
  std::vector<int32_t> results(group.size(), 0);
  Job job;
  job.dies = 3;
  job.caller = getpid();
  RunInWorkerProcesses(2, group.data(), 4, RunJob, &job, -7, results.data());
  EXPECT_EQ(results, (std::vector<int32_t>{0, -7, 21, -7}));
}

TEST(Workers, NothingToDoStartsNoCopy) {
  int32_t result = 5;
  const int group = 0;
  Job job;
  EXPECT_EQ(RunInWorkerProcesses(2, &group, 0, RunJob, &job, -1, &result), 0);
  EXPECT_EQ(result, 5);
  EXPECT_GE(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS), 1u);
  EXPECT_EQ(GetActiveProcessorCount(3), 0u);
}

}  // namespace

namespace {

// A queued run's worker: item i of the s-th piece its copy took, at position k in that piece,
// reports i * 100 + s * 10 + k; the item "dies" ends the copy before its report.
struct QueueJob {
  int dies = -1;
  pid_t caller = 0;
  bool ranInCaller = false;
};

void RunQueueJob(WorkerQueue* queue, void* context) {
  auto* job = static_cast<QueueJob*>(context);
  if (getpid() == job->caller) job->ranInCaller = true;
  const int* items = nullptr;
  int count = 0;
  for (int taken = 0; TakeQueuedItems(queue, &items, &count); ++taken) {
    for (int k = 0; k < count; ++k) {
      if (items[k] == job->dies) _exit(3);
      ReportQueuedResult(queue, items[k], items[k] * 100 + taken * 10 + k);
    }
  }
}

// An expected result that any copy may have reported: its value depends on how many pieces that
// copy took before.
constexpr int32_t kByAnyCopy = -1;

struct QueueCase {
  const char* name;
  int workers;
  int pieces;
  std::vector<int> piece;  // the piece of each item
  int dies;
  std::vector<int32_t> expected;
};

TEST(QueuedWorkers, PiecesAreTakenInTurnAndResultsArriveInItemOrder) {
  const QueueCase cases[] = {
      // One copy takes the pieces in the order of their numbers; a piece's items need not be
      // neighbours in the list and run in index order.
      {"one copy", 1, 3, {1, 0, 1, 2, 0}, -1, {10, 100, 211, 320, 401}},
      // Whichever copy takes a piece, every item reports once, at its own index.
      {"one piece each",
       3,
       3,
       {0, 1, 2, 0, 1, 2},
       -1,
       {kByAnyCopy, kByAnyCopy, kByAnyCopy, kByAnyCopy, kByAnyCopy, kByAnyCopy}},
      // A copy that dies in the middle of a piece loses the rest of that piece; the pieces after
      // it are taken by the other copy.
      {"dies mid-piece",
       2,
       4,
       {0, 0, 0, 1, 1, 2, 3},
       1,
       {0, -7, -7, kByAnyCopy, kByAnyCopy, kByAnyCopy, kByAnyCopy}},
      // With a single copy nothing after the dying item is reported, pieces not taken included.
      {"dies, no other copy", 1, 3, {0, 1, 1, 2}, 2, {0, 110, -7, -7}},
      // An item outside every piece is never taken.
      {"item in no piece", 2, 2, {0, 5, 1, -1}, -1, {0, -7, kByAnyCopy, -7}},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> results(c.piece.size(), 0);
    QueueJob job;
    job.dies = c.dies;
    job.caller = getpid();
    const int made = RunQueuedWorkerProcesses(c.workers, c.piece.data(),
                                              static_cast<int>(c.piece.size()), c.pieces,
                                              RunQueueJob, &job, -7, results.data());
    EXPECT_EQ(made, std::min(c.workers, c.pieces));
    EXPECT_FALSE(job.ranInCaller);
    for (size_t i = 0; i < results.size(); ++i) {
      SCOPED_TRACE(i);
      if (c.expected[i] != kByAnyCopy) {
        EXPECT_EQ(results[i], c.expected[i]);
      } else {
        // Reported by some copy, at the item's own index.
        EXPECT_EQ(results[i] / 100, static_cast<int32_t>(i));
      }
    }
  }
}

TEST(QueuedWorkers, NothingToDoStartsNoCopy) {
  int32_t result = 5;
  const int piece = 0;
  QueueJob job;
  EXPECT_EQ(RunQueuedWorkerProcesses(2, &piece, 0, 1, RunQueueJob, &job, -1, &result), 0);
  EXPECT_EQ(RunQueuedWorkerProcesses(2, &piece, 1, 0, RunQueueJob, &job, -1, &result), 0);
  EXPECT_EQ(result, 5);
  const int* items = nullptr;
  int count = 0;
  EXPECT_FALSE(TakeQueuedItems(nullptr, &items, &count));
}

}  // namespace
