// Tests of replacing texts and characters: cut results, the in-place road with and without
// growth (also on a thread with a small stack), the case rules, in both widths.
#include "textlib/replace.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "text_buffers.h"

using textlib_test::ExactText;
using textlib_test::TextAs;

namespace {

// The overloads differ in the character type only, so the RunReplace template can call one name
// for both widths and choose the case rule at run time.
int Replace(bool noCase, char* d, const char* s, const char* a, const char* b, int size) {
  return noCase ? StrReplaceNoCaseA(d, s, a, b, size) : StrReplaceA(d, s, a, b, size);
}
int Replace(bool noCase, WCHAR* d, const WCHAR* s, const WCHAR* a, const WCHAR* b, int size) {
  return noCase ? StrReplaceNoCaseW(d, s, a, b, size) : StrReplaceW(d, s, a, b, size);
}
// The in-place forms take no source: buf holds the text on entry and the result on return, and
// size is the room of the whole buffer.
int ReplaceInPlace(bool noCase, char* buf, const char* a, const char* b, int size) {
  return noCase ? StrReplaceNoCaseInPlaceA(buf, a, b, size) : StrReplaceInPlaceA(buf, a, b, size);
}
int ReplaceInPlace(bool noCase, WCHAR* buf, const WCHAR* a, const WCHAR* b, int size) {
  return noCase ? StrReplaceNoCaseInPlaceW(buf, a, b, size) : StrReplaceInPlaceW(buf, a, b, size);
}

struct ReplaceCase {
  const char* src;
  const char* search;
  const char* replacement;
  // Room of the destination in characters, including the terminator. The expected result is the
  // length of the text without it.
  int size;
  bool noCase;
  const char* want;
  int result;
};

// For "a-b-c" with size 5, four characters fit beside the terminator: 'a', both colons and 'b'.
// Each row runs in both widths, so the texts here are plain ASCII.
const ReplaceCase kReplaceCases[] = {
    {"a-b-c", "-", "::", 20, false, "a::b::c", 7},
    {"a-b-c", "-", "::", 5, false, "a::b", 4},
    {"a-b-c", "-", "::", 3, false, "a:", 2},        // cut inside the replacement
    {"a-b-c", "-", "::", 2, false, "a", 1},         // the text before fills the room exactly
    {"abcdef", "x", "y", 4, false, "abc", 3},       // not found: a bounded copy
    {"abc", "", "zz", 10, false, "abc", 3},         // an empty search text replaces nothing
    {"abc", "abc", "", 10, false, "", 0},
    {"ABCabc", "b", "x", 10, false, "ABCaxc", 6},
    {"ABCabc", "b", "x", 10, true, "AxCaxc", 6},
    {"xAbAB", "ab", "-", 10, true, "x--", 3},
    {"aaaa", "aa", "b", 10, false, "bb", 2},        // occurrences do not overlap
    {"abc", "b", "x", 1, false, "", 0},
};

template <class Ch>
void RunReplace(const ReplaceCase& c) {
  const auto src = TextAs<Ch>(c.src);
  const auto search = TextAs<Ch>(c.search);
  const auto replacement = TextAs<Ch>(c.replacement);
  const auto want = TextAs<Ch>(c.want);
  ExactText<Ch> s(src, true);
  // The destination has exactly size characters and no terminator of its own, so a write past the
  // end is reported and the terminator read below must come from the call.
  ExactText<Ch> dest(std::basic_string<Ch>(c.size, '#'), false);
  EXPECT_EQ(Replace(c.noCase, dest.get(), s.get(), search.c_str(), replacement.c_str(), c.size),
            c.result);
  EXPECT_EQ(std::basic_string<Ch>(dest.get()), want);

  // In place, where the buffer can hold the source, the results are the same.
  if (c.size <= static_cast<int>(src.size())) return;
  std::basic_string<Ch> buffer(src);
  // Lays out the source, a terminator and filler up to exactly size characters. "abc" with size 10
  // becomes abc, a zero and six '#'.
  buffer.resize(static_cast<size_t>(c.size), '#');
  buffer[src.size()] = 0;
  ExactText<Ch> inPlace(buffer, false);
  EXPECT_EQ(ReplaceInPlace(c.noCase, inPlace.get(), search.c_str(), replacement.c_str(), c.size),
            c.result);
  EXPECT_EQ(std::basic_string<Ch>(inPlace.get()), want);
}

TEST(StrReplace, CasesInBothWidths) {
  for (const ReplaceCase& c : kReplaceCases) {
    // Names the row in a failure message, which would otherwise point only into the shared
    // template.
    SCOPED_TRACE(std::string(c.src) + " / " + c.search + " size " + std::to_string(c.size));
    RunReplace<char>(c);
    RunReplace<WCHAR>(c);
  }
}

TEST(StrReplace, SizeBelowOneWritesNothing) {
  char dest[4] = "xyz";
  EXPECT_EQ(StrReplaceA(dest, "a-b", "-", "+", 0), 0);
  // A replacement longer than the match would have to grow the text, yet a negative size must
  // leave the buffer as it was.
  EXPECT_EQ(StrReplaceInPlaceA(dest, "x", "long", -1), 0);
  EXPECT_STREQ(dest, "xyz");
}

TEST(StrReplaceInPlace, GrowsAndCuts) {
  char buf[16] = "aXbXc";
  // Three kept letters and two replacements of three dots give 9, and the terminator still fits.
  EXPECT_EQ(StrReplaceInPlaceA(buf, "X", "...", sizeof buf), 9);
  EXPECT_STREQ(buf, "a...b...c");
  char small[8] = "aXbXc";
  // The full result needs 10 places. With 8, the second replacement is cut after two dots to leave
  // room for the terminator.
  EXPECT_EQ(StrReplaceInPlaceA(small, "X", "...", sizeof small), 7);
  EXPECT_STREQ(small, "a...b..");
  WCHAR wide[16] = u"aXbxc";
  // The size is given in 16-bit units, so sizeof would be twice too large here. Both 'X' and 'x'
  // match: 3 kept letters and 2 * 2 new units make 7.
  EXPECT_EQ(StrReplaceNoCaseInPlaceW(wide, u"x", u"\u4E00\u4E00", 16), 7);
  EXPECT_EQ(std::u16string(wide), u"a\u4E00\u4E00b\u4E00\u4E00c");
}

// A caller's large size must not be taken from the stack of a thread that has little of it.
struct BigJob {
  std::vector<char>* buffer;
  int result;
};

// Has the signature pthread_create asks for. The answer goes back through the job, since the
// thread's return value is not used.
void* RunBigJob(void* arg) {
  auto* job = static_cast<BigJob*>(arg);
  job->result = StrReplaceInPlaceA(job->buffer->data(), "X", "XY",
                                   static_cast<int>(job->buffer->size()));
  return nullptr;
}

TEST(StrReplaceInPlace, LargeSizeOnASmallStack) {
  // 64 MiB of buffer against the 128 KiB of stack set below: a working copy of the stated size on
  // the stack would overflow it. The zero fill also terminates the 3000 letters.
  std::vector<char> buffer(64u << 20, 0);
  std::fill_n(buffer.begin(), 3000, 'X');
  // The -1 is no valid length, so a job that never stored its result fails the check. The job
  // lives on this stack, so the thread must be joined before it is read or goes out of scope.
  BigJob job{&buffer, -1};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 128u << 10);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, RunBigJob, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(job.result, 6000);
  std::string want;
  for (int i = 0; i < 3000; ++i) want += "XY";
  EXPECT_EQ(std::string(buffer.data()), want);
}

TEST(StrReplaceChar, CopyAndInPlace) {
  char dest[16];
  // The result is the length of the copied text, not the number of replacements, which is 3 here.
  EXPECT_EQ(StrReplaceCharCopyNoCaseA(dest, "Banana", 'a', 'o', sizeof dest), 6);
  EXPECT_STREQ(dest, "Bonono");
  // Only the comparison ignores case. The new character is written as given, so 'B' becomes a
  // lower-case 'c'.
  EXPECT_EQ(StrReplaceCharCopyNoCaseA(dest, "Banana", 'b', 'c', sizeof dest), 6);
  EXPECT_STREQ(dest, "canana");
  EXPECT_EQ(StrReplaceCharCopyA(dest, "Banana", 'b', 'c', sizeof dest), 6);
  EXPECT_STREQ(dest, "Banana");
  // Size 4 leaves three characters and the terminator.
  EXPECT_EQ(StrReplaceCharCopyA(dest, "Banana", 'a', 'o', 4), 3);
  EXPECT_STREQ(dest, "Bon");
  EXPECT_EQ(StrReplaceCharCopyA(dest, "Banana", 'a', 'o', 0), 0);
  // '@' and '[' differ from letters by bit 0x20 but are no letters: replaced exactly.
  EXPECT_EQ(StrReplaceCharCopyNoCaseA(dest, "@`[{", '@', '-', sizeof dest), 4);
  EXPECT_STREQ(dest, "-`[{");

  char buf[] = "Banana";
  // The in-place forms need no size, because one character replaces one and the length cannot
  // change.
  EXPECT_EQ(StrReplaceCharA(buf, 'x', 'y'), 6);
  EXPECT_STREQ(buf, "Banana");
  EXPECT_EQ(StrReplaceCharNoCaseA(buf, 'B', 'n'), 6);
  EXPECT_STREQ(buf, "nanana");
}

TEST(StrReplaceChar, WideUnitsAbove255AreReplacedExactly) {
  // U+4E00 and U+4E20 differ only in bit 0x20, as 'A' and 'a' do, so folding by that bit alone
  // would wrongly replace both.
  WCHAR buf[] = u"\u4E00\u4E20aA\u00C4\u00E4";
  EXPECT_EQ(StrReplaceCharNoCaseW(buf, u'\u4E00', u'x'), 6);
  EXPECT_EQ(std::u16string(buf), u"x\u4E20aA\u00C4\u00E4");
  // ASCII letters still fold in wide text: both 'a' and 'A' are replaced.
  EXPECT_EQ(StrReplaceCharNoCaseW(buf, u'a', u'-'), 6);
  EXPECT_EQ(std::u16string(buf), u"x\u4E20--\u00C4\u00E4");
  WCHAR dest[8];
  // Case is not ignored for these two letters either, although they are below 256: only the exact
  // U+00C4 is replaced.
  EXPECT_EQ(StrReplaceCharCopyNoCaseW(dest, u"\u00C4\u00E4", u'\u00C4', u'A', 8), 2);
  EXPECT_EQ(std::u16string(dest), u"A\u00E4");
  EXPECT_EQ(StrReplaceCharCopyW(dest, u"a\u4E00", u'\u4E00', u'b', 8), 2);
  EXPECT_EQ(std::u16string(dest), u"ab");
}

}  // namespace
