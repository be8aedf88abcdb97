// Tests of the replacement batch ended on a thread of its own: its texts go in place behind the
// caller's back, in commit order with the next batch, and every commit's code is reported.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "spin.h"
#include "temp_folder.h"

namespace {

using BackgroundBatchTest = TempFolderTest;

// What the completion of a batch ended in the background reported; with hold set, the
// completion waits in its callback until hold is cleared.
struct BackgroundReport {
  std::atomic<int> calls{0};
  std::atomic<bool> hold{false};
  std::vector<DWORD> codes;
};

void NoteBackgroundBatch(void* context, const DWORD* codes, int count) {
  auto* report = static_cast<BackgroundReport*>(context);
  report->codes.assign(codes, codes + count);
  SpinUntil([&] { return !report->hold.load(); });
  report->calls.fetch_add(1);
}

// A batch ended in the background: its texts go in place behind the caller's back, the done
// callback gets every commit's code, and the next batch may be opened at once.
TEST_F(BackgroundBatchTest, BackgroundBatchPutsTextsInPlaceAndReportsEveryCode) {
  EXPECT_FALSE(FinishReplaceBatchInBackground(NoteBackgroundBatch, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  WriteNative("a.c", "old a");
  WriteNative("ro.c", "old ro");
  ASSERT_TRUE(BeginReplaceBatch());
  Replace("a.c", "new a");
  Replace("ro.c", "new ro");
  Replace("c.c", "new c");
  chmod(Native("ro.c").c_str(), 0444);
  BackgroundReport report;
  report.hold = true;
  ASSERT_TRUE(FinishReplaceBatchInBackground(NoteBackgroundBatch, &report));
  ASSERT_TRUE(BeginReplaceBatch());  // the next batch opens while the last one is completed
  // Until the completion has reported, it counts as busy and still holds its targets.
  EXPECT_TRUE(BackgroundReplaceBatchBusy());
  EXPECT_TRUE(ReplaceBatchHolds("c.c"));
  EXPECT_FALSE(ReplaceBatchHolds("d.c"));
  report.hold = false;
  WaitForBackgroundReplaceBatch();
  EXPECT_FALSE(BackgroundReplaceBatchBusy());
  EXPECT_FALSE(ReplaceBatchHolds("c.c"));
  EXPECT_EQ(report.calls.load(), 1);
  EXPECT_EQ(report.codes, (std::vector<DWORD>{ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS}));
  EXPECT_EQ(ReadNative("a.c"), "new a");
  EXPECT_EQ(ReadNative("ro.c"), "old ro");
  EXPECT_EQ(ReadNative("c.c"), "new c");
  EXPECT_EQ(FinishReplaceBatch(nullptr, 0), 0);
  WaitForBackgroundReplaceBatch();  // nothing in the background: returns at once
  EXPECT_EQ(EntryCount(), 3u);      // no temporary file is left
  chmod(Native("ro.c").c_str(), 0644);
}

// A target named in a batch ended in the background and again in the next batch ends with the
// later text, however the later batch is ended; a batch of many files lets go of every old file.
TEST_F(BackgroundBatchTest, BackgroundBatchGoesInPlaceBeforeTheNextOne) {
  struct Case {
    const char* name;
    bool laterInBackground;
    int files;
  };
  const Case cases[] = {
      {"ended at once", false, 1},
      {"ended in the background too", true, 1},
      {"many files, ended at once", false, 60},
      {"many files, ended in the background too", true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto name = [](int i) { return "f" + std::to_string(i) + ".c"; };
    for (int i = 0; i < c.files; ++i) WriteNative(name(i), "old");
    const size_t descriptors = OpenDescriptors();
    ASSERT_TRUE(BeginReplaceBatch());
    for (int i = 0; i < c.files; ++i) Replace(name(i), "first");
    BackgroundReport first;
    ASSERT_TRUE(FinishReplaceBatchInBackground(NoteBackgroundBatch, &first));
    ASSERT_TRUE(BeginReplaceBatch());
    for (int i = 0; i < c.files; ++i) Replace(name(i), ("second " + std::to_string(i)).c_str());
    BackgroundReport second;
    if (c.laterInBackground) {
      ASSERT_TRUE(FinishReplaceBatchInBackground(NoteBackgroundBatch, &second));
      WaitForBackgroundReplaceBatch();
      EXPECT_EQ(second.calls.load(), 1);
      EXPECT_EQ(second.codes, std::vector<DWORD>(static_cast<size_t>(c.files), ERROR_SUCCESS));
    } else {
      EXPECT_EQ(FinishReplaceBatch(nullptr, 0), c.files);
    }
    EXPECT_EQ(first.calls.load(), 1);
    EXPECT_EQ(first.codes, std::vector<DWORD>(static_cast<size_t>(c.files), ERROR_SUCCESS));
    for (int i = 0; i < c.files; ++i)
      EXPECT_EQ(ReadNative(name(i)), "second " + std::to_string(i)) << name(i);
    EXPECT_EQ(EntryCount(), static_cast<size_t>(c.files));
    EXPECT_EQ(OpenDescriptors(), descriptors);
    for (int i = 0; i < c.files; ++i) std::remove(Native(name(i)).c_str());
  }
}

}  // namespace
