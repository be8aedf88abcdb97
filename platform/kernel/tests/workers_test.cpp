// Tests of the worker copies of the process: every item's result arrives in item order, the
// items of one group run in one copy in their order, and a copy that dies loses only its own.
#include <gtest/gtest.h>
#include <unistd.h>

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
