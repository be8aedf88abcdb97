// The FastList bound to an owner array that changes on other threads: the change brackets
// hold the list's lock from the before-call to the after-call, and an after-call from a thread
// that does not hold it is reported without disturbing the holder.
#include <atomic>
#include <thread>

#include "fastlist_fixture.h"

namespace {

void Yield() {
  std::this_thread::yield();
}

TEST_F(FastListTest, BindingFromAWorkerWhileTheWindowThreadPumps) {
  FileListChangeProc changed = Bind(8);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    count_ = 5;
    changed(instance_, 0, 5, FLAC_INSERT | FLAC_BEFORE);
    changed(instance_, 0, 5, FLAC_INSERT);
    count_ = 8;
    changed(instance_, 5, 3, FLAC_INSERT | FLAC_BEFORE);
    changed(instance_, 5, 3, FLAC_INSERT);
    // A send from the worker runs on the window's thread.
    SendMessageA(list_, FLM_SELECTROW, 0, 2);
    done = true;
  });
  while (!done) {
    PumpUntilIdle(5);
    Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_ALL);
    Send(LVM_GETITEMCOUNT);
  }
  worker.join();
  PumpUntilIdle(50);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 8);
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 6), EntryValue(6));
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 0), EntryValue(0));
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 2);
  EXPECT_EQ(fl_->lock.LockCount.load(), -1);
  EXPECT_TRUE(TakeMessageBoxesForTesting().empty());
}

TEST_F(FastListTest, AnAfterCallFromAnotherThreadLeavesTheHoldersLockIntact) {
  FileListChangeProc changed = Bind(4);
  count_ = 4;
  std::atomic<int> stage{0};
  std::atomic<DWORD> holderId{0};
  std::thread holder([&] {
    holderId = GetCurrentThreadId();
    changed(instance_, 0, 4, FLAC_INSERT | FLAC_BEFORE);
    stage = 1;
    while (stage < 2) Yield();
    changed(instance_, 0, 4, FLAC_INSERT);
  });
  while (stage < 1) Yield();
  ScriptMessageBox(IDOK);
  std::thread intruder([&] { changed(instance_, 0, 4, FLAC_UPDATE); });

  // The intruder reports first, then waits for the lock; the holder keeps it.
  while (fl_->lock.LockCount.load() < 1) Yield();
  auto boxes = TakeMessageBoxesForTesting();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Unlock Error");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK));
  EXPECT_EQ(static_cast<DWORD>(static_cast<ULONG_PTR>(fl_->lock.OwningThread)), holderId.load());
  EXPECT_EQ(fl_->lock.RecursionCount.load(), 1);
  stage = 2;
  holder.join();
  intruder.join();
  EXPECT_EQ(fl_->lock.LockCount.load(), -1);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Send(FLM_GETROWPARAM, 0, i), EntryValue(i));
}

}  // namespace
