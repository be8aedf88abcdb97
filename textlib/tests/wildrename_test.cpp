// Tests of the wildcard rename: every documented case as one table run in both text forms, with
// the source in a block of exactly its length and the output in one of exactly its size; the
// derived patterns; and a target long enough to derive its pattern on the heap.
#include "textlib/wildrename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

constexpr DWORD kFlag8 = WR_MATCH_FIRST;

struct RenameCase {
  const char* target;
  const char* source;
  DWORD flags;
  int size;
  int result;
  const char* text;
};

const RenameCase kCases[] = {
    {"*.bak", "report.txt", 0, 64, 10, "report.bak"},
    {"*.bak", "report", 0, 64, 10, "report.bak"},
    {"*.bak", "a.b.c", 0, 64, 7, "a.b.bak"},
    {"*.bak", ".profile", 0, 64, 4, ".bak"},
    {"*_old.*", "report.txt", 0, 64, 14, "report_old.txt"},
    {"*.c", "main.cpp", 0, 64, 6, "main.c"},
    {"*.x", "a..b", 0, 64, 4, "a..x"},
    {"??x*", "abcdef", 0, 64, 3, "abx"},
    {"x*", "abcdef", 0, 64, 1, "x"},
    {"new_*", "file.txt", 0, 64, 4, "new_"},
    {"x?y", "abcdef", 0, 64, 3, "xfy"},
    {"?x?", "abc", 0, 64, 3, "axc"},
    {"??x??", "abcdef", 0, 64, 5, "abxef"},
    {"pre*.suf", "mid.ext", 0, 64, 7, "pre.suf"},
    {"x.*", "abc.txt", 0, 64, 5, "x.txt"},
    {"*x", "abc", 0, 64, 4, "abcx"},
    {"*x?", "abc", 0, 64, -1, ""},
    {"abc", "xyz", 0, 64, 3, "abc"},
    {"x.y", "a.b.c", 0, 64, 3, "x.y"},
    {"x.y", "abc", 0, 64, 3, "x.y"},
    {"*.x.*", "a.b.c", 0, 64, 5, "a.x.c"},
    {"*.y.z", "a.b.c", 0, 64, 5, "a.y.z"},
    {"x.*.*", "a.b.c", 0, 64, 5, "x.b.c"},
    {"*.", "abc.txt", 0, 64, 3, "abc"},
    {".", "abc", 0, 64, 0, ""},
    {".*", "a.b", 0, 64, 2, ".b"},
    {"*.*", "a", 0, 64, 1, "a"},
    {"?.*", "ab.c", 0, 64, 3, "a.c"},
    {"*.t?t", "a.doc", 0, 64, 5, "a.tct"},
    {"*?.*", "ab.c", 0, 64, 5, "ab?.c"},
    {"*a*b.x", "q.r", 0, 64, 6, "qa*b.x"},
    {"?", "abc", 0, 64, 1, "a"},
    {"??.*", "a.c", 0, 64, -1, ""},
    {"*?", "abc", 0, 64, -1, ""},
    {"?*", ".abc", 0, 64, -1, ""},
    {"?", "", 0, 64, -1, ""},
    {"*.TXT", "a.txt", WR_NO_DOTS, 64, 9, "a.txt.TXT"},
    {"?????", "ab.cd", WR_NO_DOTS, 64, 5, "ab.cd"},
    {"*.bak", "report.txt", 0, 11, 10, "report.bak"},
    {"*.bak", "report.txt", 0, 10, -1, ""},
    {"**", "report.txt", 0, 1, 0, ""},
    {"", "report.txt", 0, 1, 0, ""},
    {"*.bak", "report.txt", 0, 1, -1, ""},
    {"abcdef", "x", 0, 2, -1, ""},
    {"*|e|E|*", "file.txt", 0, 64, 8, "filE.txt"},
    {"f|ile|ILE|*", "file.txt", 0, 64, 8, "fILE.txt"},
    {"|f*|g|.*", "file.txt", 0, 64, 5, "g.txt"},
    {"|*l|L|*", "file.txt", 0, 64, 6, "Le.txt"},
    {"*|x|y|*", "file.txt", 0, 64, 8, "file.tyt"},
    {"|x|y|*", "file.txt", 0, 64, -1, ""},
    {"|FILE|new|.*", "file.txt", 0, 64, -1, ""},
    {"|FILE|new|.*", "file.txt", WR_IGNORECASE, 64, 7, "new.txt"},
    {"*|b|B|*", "abc", 0, 64, 3, "aBc"},
    {"|a|b|*", "abc", 0, 64, 3, "bbc"},
    {"|a|b|", "abc", 0, 64, 1, "b"},
    {"|a|b", "abc", 0, 64, -1, ""},
    {"*|B|x|*", "abc", 0, 64, -1, ""},
    {"*|B|x|*", "abc", WR_IGNORECASE, 64, 3, "axc"},
    {"*.txt", "file.doc", kFlag8, 64, -1, ""},
    {"*.txt", "file.txt", kFlag8, 64, 8, "file.txt"},
    {"*|e|E|*", "fixx.txt", kFlag8, 64, -1, ""},
    // The flag-8 test of many stars says no without searching every way the stars can split.
    {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     kFlag8, 64, -1, ""},
    {"*??.txt", "ab.txt", kFlag8, 64, 8, "ab??.txt"},
    {"*???.txt", "ab.txt", kFlag8, 64, -1, ""},
    {"A*B", "axxb", kFlag8, 64, -1, ""},
    {"A*B", "axxb", kFlag8 | WR_IGNORECASE, 64, 3, "AbB"},
    // The rest of a segment matches as the wildcard match decides: at the first position where
    // a star's literal and the rest after it match, even when a later one would reach the end.
    {"A*|a|?|b.", "a.bAAAAA.", WR_NO_DOTS, 64, -1, ""},
    {"|**.*.||*", ".AA.Ba.", WR_IGNORECASE | WR_NO_DOTS, 64, 3, "Ba."},
    {"x*|a|b|*.", "a.bbb.", WR_NO_DOTS, 64, -1, ""},
    // An old text with stars, shorter than its segment, takes the longest prefix it matches
    // whole; with two star runs its literals take their first places ("abc", not "abcbc").
    {"|*a|X|*", "cacab", 0, 64, 2, "Xb"},
    {"|*a*|X|?", "cacab", 0, 64, 2, "Xb"},
    {"|a*b|X|*", "abcbcbd", 0, 64, 2, "Xd"},
    {"|a*b*c|X|*", "abcbcxd", 0, 64, 5, "Xbcxd"},
};

int Rename(const char* t, int l, const char* s, char* o, int size, DWORD f) {
  return WildRename(t, l, s, o, size, f);
}
int Rename(const WCHAR* t, int l, const WCHAR* s, WCHAR* o, int size, DWORD f) {
  return WildRenameW(t, l, s, o, size, f);
}

template <class Ch>
void RunCase(const RenameCase& c) {
  const auto target = textlib_test::TextAs<Ch>(c.target);
  const auto source = textlib_test::TextAs<Ch>(c.source);
  // The flag-8 test reads the source to its terminator; otherwise the length is all there is.
  ExactText<Ch> exact(source, (c.flags & kFlag8) != 0);
  std::vector<Ch> out(static_cast<size_t>(c.size), static_cast<Ch>('#'));
  const int n = Rename(target.c_str(), static_cast<int>(source.size()), exact.get(), out.data(),
                       c.size, c.flags);
  EXPECT_EQ(n, c.result) << c.target << " on " << c.source << " " << sizeof(Ch);
  EXPECT_EQ(std::basic_string<Ch>(out.data()), textlib_test::TextAs<Ch>(c.text))
      << c.target << " on " << c.source << " " << sizeof(Ch);
}

TEST(WildRename, DocumentedCases) {
  for (const auto& c : kCases) {
    RunCase<char>(c);
    RunCase<WCHAR>(c);
  }
}

TEST(WildRename, SizeZeroWritesNothing) {
  char out = '#';
  EXPECT_EQ(WildRename("*", 3, "abc", &out, 0, 0), -1);
  EXPECT_EQ(out, '#');
}

TEST(WildRename, LongTargetDerivesItsPatternOnTheHeap) {
  const std::string target = std::string(296, 'x') + ".*";  // 298 chars
  const std::string expected = std::string(296, 'x') + ".txt";
  ExactText<char> source(std::string_view("report.txt"), false);
  std::vector<char> out(expected.size() + 1);
  EXPECT_EQ(
      WildRename(target.c_str(), 10, source.get(), out.data(), static_cast<int>(out.size()), 0),
      static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(out.data()), expected);
  const std::u16string wide = Widen(target);
  const std::u16string wsource = u"report.txt";
  std::vector<WCHAR> wout(expected.size() + 1);
  EXPECT_EQ(
      WildRenameW(wide.c_str(), 10, wsource.c_str(), wout.data(), static_cast<int>(wout.size()), 0),
      static_cast<int>(expected.size()));
  EXPECT_EQ(std::u16string(wout.data()), Widen(expected));
}

TEST(ConvertRenamePattern, Table) {
  const struct {
    const char* target;
    DWORD flags;
    int size;
    const char* pattern;
  } cases[] = {
      {"abc.txt", RP_STAR_PER_CHAR, 64, "***.***"},
      {"abc.txt", 0, 64, "*.*"},
      {"abc.txt", RP_DOT_AS_CHAR, 64, "*"},
      {"a?b.c", 0, 64, "*?*.*"},
      {"x|old|new|y", RP_STAR_PER_CHAR, 64, "*old*"},
      {"x|*o|new|y", 0, 64, "*o*"},  // a star run goes on across the bar
      {"a|b*c|d|e", RP_KEEP_PLAIN, 64, "ab*ce"},
      {"abc.txt", RP_STAR_PER_CHAR, 3, "**"},
      {"x|long|y|", RP_STAR_PER_CHAR, 4, "*"},  // the old text does not fit
      {"abc", 0, 1, ""},
  };
  for (const auto& c : cases) {
    std::vector<char> out(static_cast<size_t>(c.size), '#');
    const int n = ConvertRenamePattern(c.target, out.data(), c.size, c.flags);
    EXPECT_EQ(n, static_cast<int>(std::char_traits<char>::length(c.pattern))) << c.target;
    EXPECT_STREQ(out.data(), c.pattern) << c.target;
    const std::u16string wide = Widen(c.target);
    std::vector<WCHAR> wout(static_cast<size_t>(c.size), u'#');
    EXPECT_EQ(ConvertRenamePatternW(wide.c_str(), wout.data(), c.size, c.flags), n) << c.target;
    EXPECT_EQ(std::u16string(wout.data()), Widen(c.pattern)) << c.target;
  }
  char none = '#';
  EXPECT_EQ(ConvertRenamePattern("abc", &none, 0, 0), 0);
  EXPECT_EQ(none, '#');
}

}  // namespace
