// Tests of critical sections (recursion, the members other threads read, a Leave by a stranger)
// and of the interlocked operations under contention.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "spin.h"

namespace {

// Checks that critical sections admit one thread at a time, and that interlocked operations lose
// no update and return the right value. The ownership test runs two threads against one section
// and uses its public members to learn when the other thread waits. The contention tests let eight
// threads change one number and compare the exact total after joining them. This helper compares
// the owner member, which carries a thread id in a handle's type.
bool HeldBy(const CRITICAL_SECTION& cs, DWORD threadId) {
  return (DWORD)(ULONG_PTR)cs.OwningThread == threadId;
}

TEST(CriticalSections, AnOwnerEntersTwiceAndStrangersCanNeitherLeaveNorEnter) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EXPECT_EQ(cs.LockCount, -1);
  EXPECT_EQ(cs.OwningThread, nullptr);
  const DWORD self = GetCurrentThreadId();
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_EQ(cs.RecursionCount, 2);
  EXPECT_TRUE(HeldBy(cs, self));

  // This flag is atomic because it is read while the stranger may still run. The plain variables
  // below are read only after the join.
  std::atomic<bool> entered{false};
  LONG seenRecursion = 0;
  bool sawOwner = false, ownedAfterEnter = false;
  std::thread stranger([&] {
    // Read without entering the section. The owner does not leave until LockCount shows the
    // stranger waiting, so these reads fall while the section is held twice.
    seenRecursion = cs.RecursionCount;
    sawOwner = HeldBy(cs, self);
    LeaveCriticalSection(&cs);  // not the owner: nothing changes
    EnterCriticalSection(&cs);
    entered = true;
    ownedAfterEnter = HeldBy(cs, GetCurrentThreadId()) && cs.RecursionCount == 1;
    LeaveCriticalSection(&cs);
  });
  // The stranger counts in LockCount once it waits.
  ASSERT_TRUE(SpinUntil([&] { return cs.LockCount == 1; }));
  // Still 2, so the stranger's Leave took nothing from the owner. The wait above relies on nested
  // entries not raising LockCount; otherwise it could end before the stranger arrived.
  EXPECT_EQ(cs.RecursionCount, 2);
  EXPECT_TRUE(HeldBy(cs, self));
  // Undoes only the inner entry, from 2 to 1, so the stranger must go on waiting until the second
  // Leave.
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.RecursionCount, 1);
  EXPECT_TRUE(HeldBy(cs, self));
  GraceForEarlyWakeUps();
  EXPECT_FALSE(entered);
  LeaveCriticalSection(&cs);
  stranger.join();
  EXPECT_EQ(seenRecursion, 2);
  EXPECT_TRUE(sawOwner);
  EXPECT_TRUE(entered);
  EXPECT_TRUE(ownedAfterEnter);
  EXPECT_EQ(cs.LockCount, -1);
  EXPECT_EQ(cs.RecursionCount, 0);
  EXPECT_EQ(cs.OwningThread, nullptr);

  LeaveCriticalSection(&cs);  // on a free section: nothing changes
  EXPECT_EQ(cs.LockCount, -1);
  EXPECT_EQ(cs.RecursionCount, 0);
  // Entering again shows that the stray Leave did not upset the counts.
  EnterCriticalSection(&cs);
  EXPECT_TRUE(HeldBy(cs, self));
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSections, EightThreadsAddingUnderASectionSumExactly) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long sum = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&cs);
        EnterCriticalSection(&cs);  // recursion inside the contention
        // A plain variable, protected by the section alone. If the inner Leave released the
        // section or two threads got in together, additions could be lost and the total fall short
        // of 160000.
        ++sum;
        LeaveCriticalSection(&cs);
        LeaveCriticalSection(&cs);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(sum, 8 * 20000);
  EXPECT_EQ(cs.LockCount, -1);
  DeleteCriticalSection(&cs);
}

TEST(Interlocked, EightTimesAHundredThousandIncrementsSumExactly) {
  LONG volatile counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100000; ++i) InterlockedIncrement(&counter);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 800000);
}

TEST(Interlocked, ReturnTheNewOrTheOldValueAsDocumented) {
  LONG volatile v = 5;
  // Increment and decrement return the new value; the exchange forms return the old one. Adding -4
  // to 9 therefore returns 9 and leaves 5.
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, -4), 9);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 5);  // no match: unchanged
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 5), 5);
  EXPECT_EQ(v, 1);
  LONG volatile top = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&top), static_cast<LONG>(0x80000000u));  // wraps

  int a = 0, b = 0;
  LPVOID volatile p = &a;
  EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
  // The pointer already holds &b, so comparing with &a changes nothing and returns &b.
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, nullptr, &a), &b);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, nullptr, &b), &b);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
