/*
 * Exercises the queue and the calls around it from a single thread: posting and peeking, painting,
 * message boxes, metrics, timers, redraw locks, snapshots, text conversion and waits. Most tests
 * use the fixture's hwnd_, a visible 100 by 100 popup that SetUp has already pumped, so a test
 * starts with its first paint done and an empty log. A test then causes one thing, lets
 * PumpUntilIdle or PeekMessageA take it from the queue, and asks the recorder's log, the window's
 * pixels or the peeked MSG what came of it. Clock, monitors, hooks and locks are process-wide
 * state; the fixture only thaws the clock, so the tests put the rest back themselves.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/testing.h"
#include "platform/testing/testing.h"
#include "platform/user/testhooks.h"
#include "queue_fixture.h"

namespace {

// Two posts of the same message differ in wParam and target, so each peek shows which one its
// window filter let through. The child is never shown: the filter goes by parentage, not by
// visibility.
TEST_F(QueueTest, FilterTakesDescendantsAndMinusOneOnlyThreadMessages) {
  HWND child = CreateWindowExA(0, Recorder::ClassName(), "", WS_CHILD, 0, 0, 5, 5, hwnd_, nullptr,
                               nullptr, nullptr);
  PostMessageA(child, WM_USER, 1, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, hwnd_, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  // The range 0 to 0 admits any message, so only the -1 filter chooses here: it takes the post
  // that has no window. The second such peek finds nothing more.
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  DestroyWindow(child);
}

TEST_F(QueueTest, PostQuotaAndDeadWindows) {
  // Counts the posts that fit: with nobody taking messages, 10000 succeed and the next one fails.
  // The error is read straight after the loop, before another call can change it.
  int posted = 0;
  while (PostMessageA(hwnd_, WM_USER, 0, 0)) ++posted;
  EXPECT_EQ(posted, 10000);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
  }
}

TEST_F(QueueTest, PaintingFollowsUpdateRegions) {
  // The child covers 10 to 50 across and 10 to 40 down in its parent, which as a bare popup has no
  // frame to shift those numbers. The coordinates further down are derived from this.
  HWND child = CreateWindowExA(0, Recorder::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30,
                               hwnd_, nullptr, nullptr, nullptr);
  // The new child's own first paint has to be over before the log is cleared, or it would mix with
  // the small rectangle invalidated next.
  PumpUntilIdle(100);
  Recorder::Get().Clear();
  RECT r{1, 2, 5, 6};
  InvalidateRect(child, &r, TRUE);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  PAINTSTRUCT ps;
  // BeginPaint is what validates the region. Taking WM_PAINT with PM_REMOVE does not, so without
  // this pair the peek after EndPaint would find the message again.
  HDC dc = BeginPaint(child, &ps);
  EXPECT_TRUE(EqualRect(&ps.rcPaint, &r));
  EndPaint(child, &ps);
  (void)dc;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  // A part of the parent reaches the child in the child's coordinates, and only the children
  // it meets; the parent keeps exactly that part.
  HWND far = CreateWindowExA(0, Recorder::ClassName(), "", WS_CHILD | WS_VISIBLE, 70, 70, 10, 10,
                             hwnd_, nullptr, nullptr, nullptr);
  PumpUntilIdle(100);
  // In the parent's coordinates this meets the child in {10, 20, 30, 40}; less the child's origin
  // of 10, 10 that is the {0, 10, 20, 30} expected below. The other child starts at 70, 70 and is
  // not touched.
  RECT part{5, 20, 30, 60}, got;
  InvalidateRect(hwnd_, &part, FALSE);
  ASSERT_TRUE(GetUpdateRect(hwnd_, &got, FALSE));
  EXPECT_TRUE(EqualRect(&got, &part));
  ASSERT_TRUE(GetUpdateRect(child, &got, FALSE));
  RECT inChild{0, 10, 20, 30};
  EXPECT_TRUE(EqualRect(&got, &inChild));
  EXPECT_FALSE(GetUpdateRect(far, &got, FALSE));
  PumpUntilIdle(100);
  DestroyWindow(far);
  // Removing a visible child may uncover its parent, so any resulting paint is pumped away before
  // the log is cleared for the order check.
  PumpUntilIdle(100);
  Recorder::Get().Clear();
  // Without WS_CLIPCHILDREN the parent repaints, then its child; with it only itself.
  InvalidateRect(hwnd_, nullptr, TRUE);
  PumpUntilIdle(100);
  EXPECT_EQ(Recorder::Get().Windows(WM_PAINT), (std::vector<HWND>{hwnd_, child}));
  Recorder::Get().Clear();
  SetWindowLongA(hwnd_, GWL_STYLE, GetWindowLongA(hwnd_, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(hwnd_, nullptr, TRUE);
  PumpUntilIdle(100);
  EXPECT_EQ(Recorder::Get().Windows(WM_PAINT), (std::vector<HWND>{hwnd_}));
  // A procedure that never validates gets one WM_PAINT per invalidation.
  Recorder::Get().Clear();
  // This must follow Clear, which sets it back to true. The recorder now returns from WM_PAINT
  // without DefWindowProcA, so the region stays invalid while the pump runs.
  Recorder::Get().paintValidates = false;
  InvalidateRect(child, nullptr, FALSE);
  PumpUntilIdle(100);
  EXPECT_EQ(Recorder::Get().Windows(WM_PAINT).size(), 1u);
  // GetDC of a child draws at its offset, clipped to it.
  HDC cdc = GetDC(child);
  // Much larger than the child on each side, so the clipping alone decides where black ends. Child
  // pixel 0, 0 is parent pixel 10, 10; the parent's 9, 9 and 50, 40 lie just outside the two
  // corners and stay white.
  RECT all{-20, -20, 200, 200};
  FillRect(cdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, cdc);
  EXPECT_EQ(WindowPixelForTesting(child, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 9, 9), RGB(255, 255, 255));
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 50, 40), RGB(255, 255, 255));
  DestroyWindow(child);
}

TEST_F(QueueTest, MessageBoxesAreScriptedInTests) {
  // The answer is scripted before the box is shown, because MessageBoxA returns at once with it
  // and nobody is there to press a button.
  ScriptMessageBox(IDNO);
  EXPECT_EQ(MessageBoxA(hwnd_, "Text", "Titel", MB_YESNO | MB_ICONQUESTION), IDNO);
  ScriptMessageBox(IDOK);
  // The null caption is recorded as "Fehler", and the Cyrillic letter, which code page 1252 lacks,
  // as '?'; the euro sign has a place there and survives.
  EXPECT_EQ(MessageBoxW(hwnd_, u"Gr\u00FC\u00DFe \u20AC \u0416", nullptr, MB_OK), IDOK);
  // Taking the boxes also empties the list, which is why the later count is 1, the unscripted box
  // alone, and not 3.
  auto boxes = TakeMessageBoxesForTesting();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Titel");
  EXPECT_EQ(boxes[0].text, "Text");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes[1].caption, "Fehler");
  EXPECT_EQ(boxes[1].text, "Grüße € ?");
  // A box nobody scripted fails the test that shows it.
  EXPECT_NONFATAL_FAILURE(MessageBoxA(nullptr, "Unerwartet", "Titel", MB_OK), "Unerwartet");
  EXPECT_EQ(TakeMessageBoxesForTesting().size(), 1u);
  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(BeepLogForTesting(), std::vector<UINT>{MB_ICONHAND});
}

// Outside tests, until boxes are drawn, the text goes to standard error in UTF-8 and the box
// answers with its default button (the first when it has no such button).
TEST(MessageBoxOutsideTests, WritesTheTextAndAnswersTheDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  };
  // MB_YESNO has two buttons: MB_DEFBUTTON2 picks IDNO, while MB_DEFBUTTON3 names none and falls
  // back to IDYES. The row with an icon shows that other flag bits do not disturb the choice.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
  };
  // A null hook brings out the behaviour outside tests. The old hook is kept and put back at the
  // end, since later tests need their scripted boxes; the loop uses only EXPECT, so a failure
  // cannot skip that.
  MessageBoxHook scripted = SetMessageBoxHook(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Only one capture of standard error can be open at a time, so each round ends its own before
    // checking anything.
    testing::internal::CaptureStderr();
    int answer = MessageBoxA(nullptr, "Datei löschen?", "Quellform", c.type);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(written, reinterpret_cast<const char*>(u8"Quellform: Datei l\u00F6schen?\n"));
  }
  SetMessageBoxHook(scripted);
}
TEST_F(QueueTest, MetricsAndMonitors) {
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 984);
  LOGFONTA lf;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0));
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(lf.lfHeight, -11);
  // Both the full structure and the shorter V1 size must be accepted; the size is given twice, in
  // cbSize and as the call's parameter.
  for (UINT size : {static_cast<UINT>(sizeof(NONCLIENTMETRICSA)), static_cast<UINT>(NONCLIENTMETRICSA_V1_SIZE)}) {
    NONCLIENTMETRICSA n{};
    n.cbSize = size;
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &n, 0));
  }
  // Each entry is a monitor rectangle and its work area. The point at x 5000 lies right of both,
  // so DEFAULTTONULL finds none and DEFAULTTONEAREST the second, whose left edge is 1280 and whose
  // flags lack the primary bit.
  SetMonitorsForTesting({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}}, {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}}});
  POINT far{5000, 10};
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTONULL), nullptr);
  HMONITOR m = MonitorFromPoint(far, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{sizeof info, {}, {}, 0};
  ASSERT_TRUE(GetMonitorInfoA(m, &info));
  EXPECT_EQ(info.rcMonitor.left, 1280);
  EXPECT_EQ(info.dwFlags, 0u);
  SetMonitorsForTesting({});
}

namespace {
// A timer procedure gets no pointer of the caller's, so the ticks are collected in a global that
// the test clears before use.
std::vector<std::pair<HWND, UINT_PTR>> gTicks;
void CALLBACK TickProc(HWND h, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) gTicks.emplace_back(h, id);
}
}  // namespace

// A timer with a procedure: DispatchMessage calls it instead of the window procedure, and a
// posted WM_TIMER carrying a procedure dispatches the same way; thread timers get their own ids.
TEST_F(QueueTest, TimerProceduresAndThreadTimers) {
  FreezeClockForTesting(3000);
  gTicks.clear();
  EXPECT_EQ(SetTimer(hwnd_, 7, 5, TickProc), 7u);  // below 10 ms: 10 ms
  // The 5 ms asked for became 10, so 9 ms bring nothing and one more brings the tick.
  AdvanceClockForTesting(9);
  PumpUntilIdle(100);
  EXPECT_TRUE(gTicks.empty());
  AdvanceClockForTesting(1);
  PumpUntilIdle(100);
  EXPECT_EQ(gTicks, (std::vector<std::pair<HWND, UINT_PTR>>{{hwnd_, 7}}));
  EXPECT_TRUE(Recorder::Get().Messages(hwnd_, {WM_TIMER}).empty());
  // Stopped here so that the later clock advances cannot add ticks of this timer to those checked
  // below.
  KillTimer(hwnd_, 7);
  PostMessageA(hwnd_, WM_TIMER, 8, reinterpret_cast<LPARAM>(&TickProc));
  PumpUntilIdle(100);
  EXPECT_EQ(gTicks.back(), (std::pair<HWND, UINT_PTR>{hwnd_, 8}));
  // With no window and an id of 0 the call makes up a fresh id, so two calls must give different
  // ones.
  UINT_PTR a = SetTimer(nullptr, 0, 50, TickProc), b = SetTimer(nullptr, 0, 50, TickProc);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(SetTimer(nullptr, a, 100, TickProc), a) << "a known id restarts its timer";
  // The clock now stands at 3000 + 9 + 1 + 50 = 3060. Timer b, set at 3010 for 50 ms, is due; a
  // was restarted for 100 ms and is due only at 3110, so the one tick is b's and carries 3060 as
  // its time.
  AdvanceClockForTesting(50);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, b);
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(GetMessageTime(), 3060);
  EXPECT_FALSE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE))
      << "one pending tick per timer";
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
  EXPECT_FALSE(KillTimer(nullptr, b));
}

// WM_SETREDRAW FALSE holds a window's WM_PAINT back; LockWindowUpdate keeps its DCs from
// drawing, except one asked for with DCX_LOCKWINDOWUPDATE.
TEST_F(QueueTest, RedrawFlagAndLockedWindows) {
  SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
  PumpUntilIdle(100);
  EXPECT_TRUE(Recorder::Get().Messages(hwnd_, {WM_PAINT}).empty());
  // Nothing is invalidated again: the region held back above is still there, and turning redraw on
  // releases exactly one WM_PAINT for it.
  SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
  PumpUntilIdle(100);
  EXPECT_EQ(Recorder::Get().Messages(hwnd_, {WM_PAINT}).size(), 1u);
  ASSERT_TRUE(LockWindowUpdate(hwnd_));
  EXPECT_FALSE(LockWindowUpdate(hwnd_)) << "one window at a time";
  RECT all{0, 0, 100, 100};
  HDC dc = GetDC(hwnd_);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(hwnd_, dc);
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 5, 5), RGB(255, 255, 255));
  dc = GetDCEx(hwnd_, nullptr, DCX_LOCKWINDOWUPDATE);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(hwnd_, dc);
  EXPECT_EQ(WindowPixelForTesting(hwnd_, 5, 5), RGB(0, 0, 0));
  // Null releases the lock. As only one window can be locked at a time, a lock left behind would
  // make later callers fail.
  EXPECT_TRUE(LockWindowUpdate(nullptr));
}

// The snapshot hook writes the client area as its back buffer holds it.
TEST_F(QueueTest, SnapshotsAreWrittenFromTheBackBuffer) {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir[] = "/tmp/qfuser-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/window.png";
  ASSERT_TRUE(SaveWindowPngForTesting(hwnd_, path.c_str()));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[8] = {};
  EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", 8), 0);
  // The file goes first, since rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(dir);
}

// The 16-bit forms meet the 8-bit windows in code page 1252: a character 1252 lacks becomes '?',
// a text asked for is widened and cut to the buffer as the 8-bit form cuts it.
TEST_F(QueueTest, WideFormsConvertAtTheCall) {
  // Nine characters, each one byte in code page 1252, so the lengths below agree between the 8-bit
  // and 16-bit forms.
  const WCHAR title[] = u"Gr\u00FC\u00DFe \u20AC \u0416";
  HWND h = CreateWindowExW(0, u"QfRecorder", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(h);
  char narrow[32];
  EXPECT_EQ(GetWindowTextA(h, narrow, sizeof narrow), 9);
  EXPECT_STREQ(narrow, "Grüße € ?");
  EXPECT_EQ(GetWindowTextLengthW(h), 9);
  WCHAR wide[32];
  EXPECT_EQ(GetWindowTextW(h, wide, 32), 9);
  EXPECT_EQ(std::u16string(wide), u"Gr\u00FC\u00DFe \u20AC ?");
  // A buffer of 4 holds three characters and the terminator, and the return value counts only the
  // three.
  EXPECT_EQ(GetWindowTextW(h, wide, 4), 3);
  EXPECT_EQ(std::u16string(wide), u"Gr\u00FC");
  EXPECT_TRUE(SetWindowTextW(h, u"\u00C4nderung"));
  EXPECT_EQ(GetWindowTextA(h, narrow, sizeof narrow), 8);
  EXPECT_STREQ(narrow, "Änderung");
  EXPECT_EQ(SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"\u00D6l")), TRUE);
  EXPECT_EQ(SendMessageW(h, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(wide)), 2);
  EXPECT_EQ(std::u16string(wide), u"\u00D6l");
  EXPECT_EQ(DefWindowProcW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"\u00DC")), TRUE);
  // The procedure called is the 8-bit one, yet the buffer is 16-bit: CallWindowProcW has to
  // convert the answer on its way back.
  EXPECT_EQ(CallWindowProcW(DefWindowProcA, h, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(wide)), 1);
  EXPECT_EQ(std::u16string(wide), u"\u00DC");
  EXPECT_EQ(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0), 1);
  SetLastError(0);
  // A posted message is handled after the call returns, when the text pointer may be dead, so
  // messages carrying pointers are refused. WM_USER with plain numbers passes.
  EXPECT_FALSE(PostMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
  EXPECT_TRUE(PostMessageW(h, WM_USER, 1, 2));
  ATOM atom = GlobalAddAtomW(u"CeData");
  EXPECT_NE(atom, 0);
  EXPECT_EQ(GlobalFindAtomA("cedata"), atom);
  EXPECT_EQ(GlobalFindAtomW(u"CEDATA"), atom);
  DestroyWindow(h);
}

TEST_F(QueueTest, MsgWaitRefusesWhatItDoesNotOffer) {
  // Its count of 1 makes it free to take, so a refused wait that took it anyway would show in the
  // WaitForSingleObject below.
  HANDLE sem = CreateSemaphoreA(nullptr, 1, 1, nullptr);
  HANDLE stale = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  CloseHandle(stale);
  HANDLE bad[] = {sem, stale};
  SetLastError(0);
  EXPECT_EQ(MsgWaitForMultipleObjects(2, bad, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &sem, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0) << "a refused wait takes nothing";
  // Without time-out the wait looks once: nothing there, or what is there now.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &sem, FALSE, 0, QS_ALLINPUT),
            static_cast<DWORD>(WAIT_TIMEOUT));
  PostMessageA(hwnd_, WM_USER, 0, 0);
  // The queued post is not of a kind in the paint mask, so the wait does not see it. With the post
  // mask next, the answer is WAIT_OBJECT_0 + 1, the index after the single handle.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &sem, FALSE, 0, QS_PAINT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &sem, 0, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE),
            WAIT_OBJECT_0 + 1);
  // The post is still queued, but with the semaphore free again the wait answers for the handle,
  // not for the message.
  ReleaseSemaphore(sem, 1, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &sem, FALSE, 0, QS_POSTMESSAGE), WAIT_OBJECT_0);
  CloseHandle(sem);
}

}  // namespace
