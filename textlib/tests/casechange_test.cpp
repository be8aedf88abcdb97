// Tests of the case conversion by flag word: a table of texts and flags run through both forms,
// the 16-bit form's own rules, and conversion in place.
#include "textlib/casechange.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cast to unsigned char keeps bytes above 127 from being sign-extended where char is signed:
// 0xDF becomes 0x00DF, not 0xFFDF.
std::u16string Widen(const std::string& s) {
  std::u16string w;
  for (char c : s) w.push_back(static_cast<unsigned char>(c));
  return w;
}

// The destination has room for the text and its terminator and is filled with '#', so a zero in
// the last place proves that the conversion wrote it. That zero is then removed for the
// comparison.
std::string ChangeA(const std::string& src, int flags) {
  std::string dest(src.size() + 1, '#');
  StrChangeCaseA(dest.data(), src.c_str(), flags);
  EXPECT_EQ(dest.back(), '\0');
  dest.pop_back();
  return dest;
}

// The same check as ChangeA, in 16-bit units.
std::u16string ChangeW(const std::u16string& src, int flags) {
  std::u16string dest(src.size() + 1, u'#');
  StrChangeCaseW(dest.data(), src.c_str(), flags);
  EXPECT_EQ(dest.back(), u'\0');
  dest.pop_back();
  return dest;
}

struct Case {
  const char* what;
  // Flags are combined by adding bits: 0xA200 joins the Latin-1 letters (0x2000), the test for
  // small letters (0x8000) and the small ending after the last dot (0x0200).
  int flags;
  // Both texts have the same length, because ChangeA and ChangeW return exactly as many units as
  // they were given.
  std::string src, expect;
};

// Every case gives the same result in both forms. Narrow literals are code page 1252, whose
// letters have the same values as the 16-bit units they widen to.
const Case kCases[] = {
    {"capitalise", 0, "hello wORLD", "Hello World"},
    {"capitalise keeping first letters", 0x1000, "hello wORLD", "hello world"},
    {"capitalise after digits and marks", 0, "4you x-RAY o'neil", "4you X-Ray O'Neil"},
    {"upper", 0x0001, "straße", "STRAßE"},
    {"upper with Latin-1: one S", 0x2001, "straße", "STRASE"},
    {"upper wins over lower", 0x0003, "abc", "ABC"},
    {"lower", 0x0002, "ÄBC", "Äbc"},
    {"lower with Latin-1", 0x2002, "ÄÝÞBC", "äýÞbc"},
    {"Latin-1 letters start no word without the flag", 0, "äbC", "äBc"},
    {"but they end none either", 0x4800, "abäCd ef", "abäCd Ef"},
    {"only without small letters", 0x8200, "README.TXT", "Readme.txt"},
    {"a small letter stops it", 0x8200, "ReadMe.txt", "ReadMe.txt"},
    {"the folder picker's flags", 0xA200, "ÜBERSICHT", "Übersicht"},
    {"only without capitals", 0x4000, "hello world", "Hello World"},
    {"a capital stops it", 0x4000, "hello World", "hello World"},
    {"one case needs a letter", 0xC000, "123 !", "123 !"},
    {"one case", 0xC000, "abc def", "Abc Def"},
    {"one case, mixed", 0xC000, "abC", "abC"},
    {"per word without capitals", 0x4800, "abc DEF ghi", "Abc DEF Ghi"},
    {"per word, one case remembered", 0xC800, "ABC def GHI", "Abc def GHI"},
    {"per word, nothing before a letter", 0xC800, "12 ab", "12 Ab"},
    {"path words", 0x4400, "dir one/Sub Dir\\file", "Dir One/Sub Dir\\File"},
    {"letter-and-digit words win over path words", 0x4C00, "ab-Cd-ef", "Ab-Cd-Ef"},
    {"path words keep a marked word whole", 0x4400, "ab-Cd-ef", "ab-Cd-ef"},
    {"per word keeping first letters", 0x5800, "ab CD eF", "ab CD eF"},
    {"dot noted before the word", 0x0201, ".txt", ".tXT"},
    {"dot inside an upper-cased text is not noted", 0x0201, "a.b", "A.B"},
    {"small after the last dot", 0x0200, "A.B.C", "A.B.c"},
    {"empty", 0xA200, "", ""},
    // The multiplication and division signs are never letters.
    {"times sign is not a capital", 0x2002, "A×B", "a×b"},
    {"division sign is not a small letter", 0x2001, "a÷b", "A÷B"},
    {"signs end words", 0x2000, "ab×cd÷ef", "Ab×Cd÷Ef"},
    {"signs count for no case", 0xE000, "ABC÷", "Abc÷"},
    {"signs alone are no letters", 0xE000, "×÷", "×÷"},
    {"signs end letter-and-digit words", 0x6800, "AB÷cd", "AB÷Cd"},
};

// Since one expected text serves both forms, the table can only hold cases in which they agree.
// Texts with a dot under the 0x2000 flag differ between the forms and are tested in
// SixteenBitRules.
TEST(StrChangeCase, BothFormsFollowTheFlags) {
  for (const Case& c : kCases) {
    EXPECT_EQ(ChangeA(c.src, c.flags), c.expect) << c.what;
    EXPECT_EQ(ChangeW(Widen(c.src), c.flags), Widen(c.expect)) << c.what;
  }
}

// With source and destination the same, tests on the whole text must not see letters already
// converted. In "README.TXT" with 0x8200 the 'e' written at index 1 is a small letter, but it must
// not count as one of the source and stop the conversion.
TEST(StrChangeCase, InPlace) {
  for (const Case& c : kCases) {
    // Each form converts its own copy, as the table is constant and its source is needed again for
    // the 16-bit run.
    std::string a = c.src;
    StrChangeCaseA(a.data(), a.data(), c.flags);
    EXPECT_EQ(a, c.expect) << c.what;
    std::u16string w = Widen(c.src);
    StrChangeCaseW(w.data(), w.data(), c.flags);
    EXPECT_EQ(w, Widen(c.expect)) << c.what;
  }
}

TEST(StrChangeCase, SixteenBitRules) {
  struct WCase {
    const char* what;
    int flags;
    std::u16string src, expect;
  };
  // The units for the low byte rule are chosen to mislead: 0x0141 ends in the value of 'A' and
  // 0x01C4 in that of 'Ä', so code that looked at the low byte alone would take them for capitals.
  // In the case of 0xA200 the dot counts as a small letter, which is enough to leave "README.TXT"
  // unchanged.
  const WCase cases[] = {
      {"units above 255 never change", 0x2001, u"\x20AC\x0161z", u"\x20AC\x0161Z"},
      {"their low byte does not count", 0x2002, u"\x0141\x01C4", u"\x0141\x01C4"},
      {"they start no word", 0x2000, u"\x0100xY", u"\x0100Xy"},
      // With the Latin-1 letters '.' is a word character and a small letter for the tests.
      {"dot is a word character", 0x2000, u"ab.cd", u"Ab.cd"},
      {"dot is a small letter", 0xA200, u"README.TXT", u"README.TXT"},
      {"without Latin-1 both forms agree", 0x8200, u"README.TXT", u"Readme.txt"},
  };
  for (const WCase& c : cases) EXPECT_EQ(ChangeW(c.src, c.flags), c.expect) << c.what;
  // The same two texts and flags in the 8-bit form: here the dot ends a word, so 'c' becomes a
  // capital, and it is no small letter, so "README.TXT" is converted.
  EXPECT_EQ(ChangeA("ab.cd", 0x2000), "Ab.Cd");
  EXPECT_EQ(ChangeA("README.TXT", 0xA200), "Readme.txt");
}

}  // namespace
