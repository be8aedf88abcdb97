// Per-thread queues: posts, cross-thread sends, retrieval in the documented order, timers on
// the tick clock, dispatching, and waiting while serving sends.
#include <algorithm>

#include "platform/kernel/clock.h"
#include "platform/kernel/layer.h"
#include "state.h"

LRESULT DefaultGeometry(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT DefaultPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
// Under the lock: the first window of the thread needing WM_PAINT, parents first.
HWND FindPaintLocked(DWORD thread, HWND filter);
void ValidateAfterPaint(HWND hwnd);
// Under the lock: hands the changed areas of the thread's back buffers to the display.
void PresentChangedLocked(DWORD thread);

namespace {
// Limit per queue on posted messages only. Waiting sends, the quit flag and timers are kept
// elsewhere and do not count towards it.
constexpr size_t kMaxPosted = 10000;

// Time of the message Retrieve last handed to this thread, set for a peek that leaves the message
// in place as well.
thread_local LONG tMessageTime = 0;

// A null filter accepts everything, and -1 accepts only messages without a window. Any other
// filter accepts the window itself and its descendants, found by climbing the parent links from
// hwnd.
bool MatchesWindow(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  if (hwnd == filter) return true;
  for (Window* w = FindWindowLocked(hwnd); w && w->parent; w = FindWindowLocked(w->parent))
    if (w->parent == filter) return true;
  return false;
}

// A range of 0 to 0 means no filtering; otherwise both ends are included.
bool InRange(UINT msg, UINT first, UINT last) {
  return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

// Runs the sends waiting for this thread; returns with the lock held again.
bool ServeSendsLocked(std::unique_lock<std::mutex>& lock, Queue* q) {
  bool any = false;
  while (!q->sent.empty()) {
    std::shared_ptr<SentMessage> s = q->sent.front();
    // Taken off the list before the lock is dropped, so a procedure that itself retrieves or sends
    // cannot run the same send again. The shared pointer keeps the record alive meanwhile.
    q->sent.pop_front();
    any = true;
    WNDPROC proc = nullptr;
    if (Window* w = FindWindowLocked(s->hwnd)) proc = w->proc;
    // The procedure runs unlocked because it may call back into functions that take this
    // non-recursive mutex. Callers must therefore treat anything they read under the lock earlier
    // as out of date.
    lock.unlock();
    LRESULT r = proc ? proc(s->hwnd, s->msg, s->wParam, s->lParam) : 0;
    lock.lock();
    // A window that is gone by now gives 0, but done is still set so that the sender stops
    // waiting. Result and flag are written under the lock the sender holds when it tests them.
    s->result = r;
    s->done = true;
    s->sender->cv.notify_all();
  }
  return any;
}

// Under the lock: takes the next message for the filter, sends aside.
bool TakeLocked(Queue* q, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  // The order of the blocks is the priority: posted messages, then quit, then paint, then timers.
  // Posts leave in arrival order, skipping those the filter rejects.
  for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
    if (!MatchesWindow(filter, it->hwnd) || !InRange(it->message, first, last)) continue;
    *out = *it;
    if (remove) q->posted.erase(it);
    return true;
  }
  // Quit is a flag and not a queued entry, so it surfaces only when no matching post is left. The
  // window filter is not applied to it, only the message range.
  if (q->quit && InRange(WM_QUIT, first, last)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, GetTickCount(), {}};
    if (remove) q->quit = false;
    return true;
  }
  if (InRange(WM_PAINT, first, last) && filter != reinterpret_cast<HWND>(-1)) {
    if (HWND h = FindPaintLocked(q->thread, filter)) {
      *out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), {}};
      return true;  // stays until validated
    }
  }
  // WM_TIMER is never stored; it is made here when a due time has passed. A peek without removal
  // leaves the due time alone, so the same tick is found again.
  if (InRange(WM_TIMER, first, last)) {
    ULONGLONG now = GetTickCount64();
    for (Timer& t : q->timers) {
      if (t.due > now || !MatchesWindow(filter, t.hwnd)) continue;
      if (filter == reinterpret_cast<HWND>(-1) && t.hwnd) continue;
      *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc),
                 static_cast<DWORD>(now), {}};
      if (remove) {
        // Keeps the rhythm when the thread is slightly late and drops missed ticks when it is very
        // late. With interval 100 and due 1000, a call at 1030 sets 1100; a call at 1250 finds
        // 1100 already past and sets 1350.
        t.due += t.interval;
        if (t.due <= now) t.due = now + t.interval;
      }
      return true;
    }
  }
  return false;
}

// Earliest due time among the queue's timers, or kNoClockDeadline when there are none.
ULONGLONG NextTimerLocked(Queue* q) {
  ULONGLONG d = kNoClockDeadline;
  for (const Timer& t : q->timers) d = std::min(d, t.due);
  return d;
}

// Shared loop behind GetMessageA and PeekMessageA. Each pass serves sends, tries to take a
// message, presents changed areas and, if waiting is allowed, sleeps until the deadline, the next
// timer or a wake-up.
bool Retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool wait,
              ULONGLONG deadline) {
  std::unique_lock<std::mutex> lock(User().mutex);
  Queue* q = QueueOfLocked(GetCurrentThreadId());
  for (;;) {
    // Sends go first on every pass, and since this call may release the lock, the queue is
    // examined only after it returns.
    ServeSendsLocked(lock, q);
    if (TakeLocked(q, msg, filter, first, last, (remove & PM_REMOVE) != 0)) {
      tMessageTime = static_cast<LONG>(msg->time);
      return true;
    }
    // Nothing is left to hand out, so what was drawn so far is presented before the thread sleeps
    // or the caller gets false.
    PresentChangedLocked(q->thread);
    if (!wait || GetTickCount64() >= deadline) return false;
    ULONGLONG until = std::min(deadline, NextTimerLocked(q));
    WaitForClockDeadline(lock, q->cv, until, [&] { return q->wake || !q->sent.empty(); });
    // Cleared only after the wait and under the lock, and the loop then looks at the queue again,
    // so a wake-up set while the thread was busy is not lost.
    q->wake = false;
  }
}
}  // namespace

// Creates the queue on first use. The map keeps the pointer, so later calls for that thread return
// the same object.
Queue* QueueOfLocked(DWORD thread) {
  auto& qs = User().queues;
  auto it = qs.find(thread);
  if (it != qs.end()) return it->second;
  auto* q = new Queue;
  q->thread = thread;
  qs[thread] = q;
  return q;
}

void WakeQueueLocked(DWORD thread) {
  auto it = User().queues.find(thread);
  if (it == User().queues.end()) return;
  // The flag remembers the wake-up for a thread that is not waiting at this moment; a notification
  // alone would be missed.
  it->second->wake = true;
  it->second->cv.notify_all();
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Must come before the lock is taken, because PostThreadMessageA locks the same mutex itself.
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), msg, wParam, lParam);
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return FALSE;
  Queue* q = QueueOfLocked(w->thread);
  if (q->posted.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  q->posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), {}});
  WakeQueueLocked(w->thread);
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Queue* q;
  // The calling thread gets a queue on demand, while another thread must already have one or the
  // post fails with ERROR_INVALID_THREAD_ID.
  if (threadId == GetCurrentThreadId()) {
    q = QueueOfLocked(threadId);
  } else {
    auto it = User().queues.find(threadId);
    if (it == User().queues.end()) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    q = it->second;
  }
  if (q->posted.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  q->posted.push_back(MSG{nullptr, msg, wParam, lParam, GetTickCount(), {}});
  WakeQueueLocked(threadId);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Queue* q = QueueOfLocked(GetCurrentThreadId());
  // A second call before the quit is retrieved only replaces the exit code; it does not produce a
  // second WM_QUIT.
  q->quit = true;
  q->quitCode = exitCode;
  WakeQueueLocked(q->thread);
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::unique_lock<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  DWORD me = GetCurrentThreadId();
  // A send within the thread is a plain call that bypasses the queue, made after unlocking so the
  // procedure can use the locking functions.
  if (w->thread == me) {
    WNDPROC proc = w->proc;
    lock.unlock();
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
  }
  auto target = User().queues.find(w->thread);
  if (target == User().queues.end()) return 0;
  Queue* mine = QueueOfLocked(me);
  auto s = std::make_shared<SentMessage>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  s->sender = mine;
  target->second->sent.push_back(s);
  // No wake flag is needed here: the waits in Retrieve and SendMessageA test the sent list
  // directly.
  target->second->cv.notify_all();
  // Waits without end for a hung target (there is no time-out form); serves sends meanwhile.
  while (!s->done) {
    // Serving while waiting lets two threads send to each other without blocking forever. After
    // serving, done is tested again, since the answer may have arrived while the lock was free.
    if (ServeSendsLocked(lock, mine)) continue;
    mine->cv.wait(lock, [&] { return s->done || !mine->sent.empty(); });
  }
  return s->result;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  // Errors give -1, which counts as true, so a message loop has to test for a result above 0.
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  Retrieve(msg, hwnd, first, last, PM_REMOVE, true, kNoClockDeadline);
  return msg->message != WM_QUIT;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  // Makes a single pass without sleeping, yet still serves waiting sends and presents changes when
  // no message is found.
  return Retrieve(msg, hwnd, first, last, remove, false, 0);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LONG GetMessageTime() { return tMessageTime; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // lParam carries the timer's callback as TakeLocked stored it; the callback then runs in place
  // of the window procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  LRESULT r = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // TakeLocked goes on producing WM_PAINT until the window is validated, so this step follows the
  // procedure.
  if (msg->message == WM_PAINT) ValidateAfterPaint(msg->hwnd);
  return r;
}

namespace {
// Under the lock: the QS_ kinds the queue holds now.
DWORD QueueStatusLocked(Queue* q) {
  DWORD now = 0;
  // A pending quit is reported as a posted message, since it is retrieved the same way.
  if (!q->posted.empty() || q->quit) now |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!q->sent.empty()) now |= QS_SENDMESSAGE;
  if (FindPaintLocked(q->thread, nullptr)) now |= QS_PAINT;
  ULONGLONG t = GetTickCount64();
  for (const Timer& tm : q->timers)
    if (tm.due <= t) now |= QS_TIMER;
  return now;
}
}  // namespace

DWORD GetQueueStatus(UINT flags) {
  std::lock_guard<std::mutex> lock(User().mutex);
  DWORD now = QueueStatusLocked(QueueOfLocked(GetCurrentThreadId())) & flags;
  // Both words hold the same bits, because no record is kept of what is new since the last call. A
  // due timer alone, QS_TIMER 0x10, gives 0x00100010.
  return MAKELONG(now, now);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags) {
  // The result WAIT_OBJECT_0 + count is reserved for messages, which leaves 63 of the usual 64
  // places for handles.
  if (count > 63 || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Waiting for all handles at once has no caller; it fails rather than half-working.
  if (flags & ~(MWMO_ALERTABLE | MWMO_INPUTAVAILABLE)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  const ULONGLONG deadline = ClockDeadlineAfter(milliseconds);
  std::unique_lock<std::mutex> lock(User().mutex);
  Queue* q = QueueOfLocked(GetCurrentThreadId());
  for (;;) {
    // A timer falling due is no event anybody signals: the wait ends at the next one to
    // look again. Anything that arrives (a post, a send, an invalidation, a new timer) wakes
    // it through the queue's condition.
    ULONGLONG until = deadline;
    if (wakeMask & QS_TIMER) until = std::min(until, NextTimerLocked(q));
    bool met = false;
    // Clearing this before the wait loses nothing, because the condition below checks the queue's
    // real contents.
    q->wake = false;
    PresentChangedLocked(q->thread);
    DWORD r = WaitForObjectsOrCondition(count, handles, until, lock, q->cv, [&] {
      // A wake-up that does not match the mask still ends the wait, so the loop can work out the
      // deadline again, for instance after SetTimer added an earlier timer.
      met = (QueueStatusLocked(q) & wakeMask) != 0;
      return met || q->wake;
    });
    // Failures and signalled handles pass straight through. With two handles, 0 and 1 name a
    // handle and 2 means a message is ready.
    if (r == WAIT_FAILED || r < WAIT_OBJECT_0 + count) return r;
    if (met) return WAIT_OBJECT_0 + count;
    // A time-out may only mean that a timer's due time was reached, so the caller's own deadline
    // is checked before giving up.
    if (r == WAIT_TIMEOUT && GetTickCount64() >= deadline) return WAIT_TIMEOUT;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
  // A true waitAll becomes MWMO_WAITALL, which the extended form rejects with ERROR_NOT_SUPPORTED.
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask,
                                     waitAll ? MWMO_WAITALL : 0);
}

// Timers.
void KillWindowTimersLocked(Window* w) {
  // Window timers live in the queue of the thread owning the window, whichever thread set them, so
  // that is the queue to search.
  auto it = User().queues.find(w->thread);
  if (it == User().queues.end()) return;
  auto& t = it->second->timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == w->handle; }),
          t.end());
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // An elapse of 0 becomes 10 ms, so a timer cannot be due again at once.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  std::lock_guard<std::mutex> lock(User().mutex);
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    Window* w = FindWindowOrFail(hwnd);
    if (!w) return 0;
    thread = w->thread;
  }
  Queue* q = QueueOfLocked(thread);
  if (!hwnd) {
    // Without a window, the caller's id counts only if it names an existing thread timer, which is
    // then replaced. Otherwise a new id is chosen.
    bool known = id && std::any_of(q->timers.begin(), q->timers.end(),
                                   [&](const Timer& t) { return !t.hwnd && t.id == id; });
    if (!known) {
      // Shared by all threads and guarded by the mutex. Ids run from 0x7FF1 to 0x7FFF, then
      // restart at 0x100, skipping those this queue already uses for thread timers.
      static UINT_PTR next = 0x7FF0;
      do {
        next = next >= 0x7FFF ? 0x100 : next + 1;
      } while (std::any_of(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return !t.hwnd && t.id == next; }));
      id = next;
    }
  }
  ULONGLONG due = GetTickCount64() + elapse;
  for (Timer& t : q->timers)
    if (t.hwnd == hwnd && t.id == id) {
      // Setting an existing timer again replaces its interval and callback and restarts its
      // countdown.
      t = Timer{hwnd, id, elapse, proc, due};
      WakeQueueLocked(thread);
      // Zero means failure to the caller, so a window timer with id 0 is reported as 1 while the
      // stored id stays 0.
      return hwnd ? (id ? id : 1) : id;
    }
  q->timers.push_back(Timer{hwnd, id, elapse, proc, due});
  WakeQueueLocked(thread);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(User().mutex);
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    Window* w = FindWindowOrFail(hwnd);
    if (!w) return FALSE;
    thread = w->thread;
  }
  Queue* q = QueueOfLocked(thread);
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  // No wake-up is needed: a thread sleeping towards this due time wakes, finds nothing and
  // computes its next deadline.
  q->timers.erase(it);
  return TRUE;
}

// Offers the message to the geometry defaults, then the paint defaults, and returns the result of
// the first that sets handled. Of the rest, only WM_CLOSE has an effect.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  LRESULT r = DefaultGeometry(hwnd, msg, wParam, lParam, &handled);
  if (handled) return r;
  r = DefaultPaint(hwnd, msg, wParam, lParam, &handled);
  if (handled) return r;
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    default:
      return 0;
  }
}
