// Tests of the character class table, the class spans, the reverse list search and the character
// sets, each case run on 8-bit text and on the same text in 16-bit units.
#include "textlib/charclass.h"

#include <gtest/gtest.h>

#include <string>

#include "text_buffers.h"

using namespace std::string_literals;
using textlib_test::ExactText;
using textlib_test::TextAs;

namespace {

// Both ends are inclusive, and the counter is an int so that byte values from 0x80 up compare as
// positive numbers before the cast to char. Range(0x80, 0xBF) gives 64 characters.
std::string Range(int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s.push_back(static_cast<char>(c));
  return s;
}

TEST(CharClassTable, EachByteHasTheClassesOfItsMembersLists) {
  // The lists overlap where a character has several classes: '0' is in the lists of CC_DIGIT,
  // CC_BINDIGIT and CC_OCTDIGIT, so its table entry must hold all three bits. A new class bit
  // needs a row here, or the exact comparison below fails for its members. The row of CC_NUL needs
  // the s suffix, because a plain literal would convert to an empty string.
  const struct {
    DWORD bit;
    std::string members;
  } classes[] = {
      {CC_DIGIT, Range('0', '9')},
      {CC_UPPER, Range('A', 'Z')},
      {CC_LOWER, Range('a', 'z')},
      {CC_UNDERSCORE, "_"},
      {CC_HIGH, Range(0x80, 0xBF) + "\xDE\xFE\xFF"},
      {CC_TAB, "\t"},
      {CC_NEWLINE, "\n\r"},
      {CC_SPACE, " "},
      {CC_DQUOTE, "\""},
      {CC_DOT, "."},
      {CC_SQUOTE, "'"},
      {CC_DOLLAR, "$"},
      {CC_COMMA, ","},
      {CC_SEMICOLON, ";"},
      {CC_AT, "@"},
      {CC_AMPERSAND, "&"},
      {CC_BINDIGIT, "01"},
      {CC_OCTDIGIT, Range('0', '7')},
      {CC_HEXLETTER, "ABCDEFabcdef"},
      {CC_HASH, "#"},
      {CC_BACKSLASH, "\\"},
      {CC_SLASH, "/"},
      {CC_COLON, ":"},
      {CC_STAR, "*"},
      {CC_QUESTION, "?"},
      {CC_MINUS, "-"},
      {CC_PLUS, "+"},
      {CC_PERCENT, "%"},
      {CC_UPPER_LATIN1, Range(0xC0, 0xDD)},
      {CC_LOWER_LATIN1, Range(0xDF, 0xFD)},
      {CC_OTHER, Range(0x01, 0x08) + "\x0B\x0C" + Range(0x0E, 0x1F) + "\x7F!()<=>[]^`{}~|"},
      {CC_NUL, "\0"s},
  };
  for (int c = 0; c < 256; ++c) {
    DWORD expected = 0;
    for (const auto& cls : classes) {
      // The search runs over the whole std::string by its size, so the zero byte is found in the
      // CC_NUL row like any other member.
      if (cls.members.find(static_cast<char>(c)) != std::string::npos) expected |= cls.bit;
    }
    // This checks the lists rather than the table: together they must cover all 256 byte values,
    // so that a byte forgotten here is reported as such and not just as a mismatch.
    EXPECT_NE(expected, 0u) << "byte " << c << " is in no class";
    EXPECT_EQ(CharClassTable[c], expected) << "byte " << c;
  }
}

TEST(CharClassTable, TestsTheLowByteAgainstTheMask) {
  EXPECT_NE(CharClassTest('0', 0x30001), 0u);
  // The result is the masked table entry, not a 0 or 1. All bits of this mask are set for '0', so
  // the whole mask comes back.
  EXPECT_EQ(CharClassTest('0', 0x30001), 0x30001u);
  EXPECT_EQ(CharClassTest('8', CC_OCTDIGIT), 0u);
  EXPECT_NE(CharClassTest(0xD7, CC_UPPER_LATIN1), 0u);
  EXPECT_NE(CharClassTest(0xF7, CC_LOWER_LATIN1), 0u);
  // -1 has the low byte 0xFF, whose only class is CC_HIGH, even with every bit of the mask set. A
  // plain char that is negative can therefore be passed without a cast.
  EXPECT_EQ(CharClassTest(-1, 0xFFFFFFFF), CC_HIGH);
  EXPECT_EQ(CharClassTest(static_cast<unsigned char>("ä"[0]), CC_IDENT_LATIN1), CC_LOWER_LATIN1);
  // VT belongs to CC_OTHER in the lists above and is not white space here; the next line checks
  // the same class for FF.
  EXPECT_EQ(CharClassTest('\v', CC_WHITE), 0u);
  EXPECT_EQ(CharClassTest('\f', CC_OTHER), CC_OTHER);
  // 0x161 is reduced to its low byte 0x61, which is 'a'. The wide span functions must not do this
  // with units above 255, as WideUnitsAbove255AreOtherOnly checks.
  EXPECT_EQ(CharClassTest(0x100 + 'a', CC_LOWER), CC_LOWER);
  EXPECT_EQ(CharClassTest(0, 0xFFFFFFFF), CC_NUL);
}

// ---- class spans

enum SpanFn { kSpan, kSpanNot, kSpanN, kSpanNotN, kSpanBackN, kSpanNotBackN };

// One row serves both widths, so the text holds only characters that mean the same as a byte and
// as a unit. n is passed on only by the four forms with N in their name; the rows of kSpan and
// kSpanNot leave it at 0.
struct SpanCase {
  SpanFn fn;
  std::string text;  // the bounded and backward forms see exactly these characters
  DWORD mask;
  int n;
  int expected;
};

// The unnamed pointer only selects the overload for the width and is not read, which is why the
// callers can pass null.
int RunSpan(const SpanCase& c, const char*) {
  // Only the two unbounded forms get a terminator, since they rely on it to stop. The counted
  // forms run on text without one, so they have to stop by n alone.
  ExactText<char> t(c.text, c.fn == kSpan || c.fn == kSpanNot);
  switch (c.fn) {
    case kSpan:
      return StrSpanClassA(t.get(), c.mask);
    case kSpanNot:
      return StrSpanNotClassA(t.get(), c.mask);
    case kSpanN:
      return StrSpanClassNA(t.get(), c.mask, c.n);
    case kSpanNotN:
      return StrSpanNotClassNA(t.get(), c.mask, c.n);
    case kSpanBackN:
      // The backward forms take the position just after the last character and count towards the
      // start, so they get end() rather than get().
      return StrSpanClassBackNA(t.end(), c.mask, c.n);
    case kSpanNotBackN:
      return StrSpanNotClassBackNA(t.end(), c.mask, c.n);
  }
  // No row expects a negative count, so a function kind without a case above shows up as a failed
  // comparison.
  return -99;
}

// Same dispatch as the 8-bit overload, on the text widened first. A new SpanFn value needs a case
// in both overloads.
int RunSpan(const SpanCase& c, const WCHAR*) {
  const std::u16string wide = TextAs<WCHAR>(c.text);
  ExactText<WCHAR> t(wide, c.fn == kSpan || c.fn == kSpanNot);
  switch (c.fn) {
    case kSpan:
      return StrSpanClassW(t.get(), c.mask);
    case kSpanNot:
      return StrSpanNotClassW(t.get(), c.mask);
    case kSpanN:
      return StrSpanClassNW(t.get(), c.mask, c.n);
    case kSpanNotN:
      return StrSpanNotClassNW(t.get(), c.mask, c.n);
    case kSpanBackN:
      return StrSpanClassBackNW(t.end(), c.mask, c.n);
    case kSpanNotBackN:
      return StrSpanNotClassBackNW(t.end(), c.mask, c.n);
  }
  return -99;
}

TEST(ClassSpans, CountLeadingAndTrailingClassMembersInBothWidths) {
  // CC_NUL works differently by direction. In the forward forms it lets the scan cross zero bytes,
  // even in the Not forms: "ab\0cd\nx" with CC_NEWLINE and CC_NUL counts 5 and stops at the line
  // feed. Without it a zero byte ends the scan, so "ab\0cd" with n 5 counts 2. The backward forms
  // treat zero by plain membership: from the end of "ab\0" the Not form counts 3 without CC_NUL
  // and 0 with it. A negative n counts as 0.
  const SpanCase cases[] = {
      {kSpan, "\t  x", CC_BLANK, 0, 3},
      {kSpan, "\t  x", 0, 0, 0},
      {kSpan, "abc", CC_ALNUM, 0, 3},
      {kSpan, "a\0b."s, CC_ALNUM | CC_NUL, 0, 3},  // CC_NUL in the mask crosses zero bytes
      {kSpan, "", CC_BLANK, 0, 0},
      {kSpanNot, "abc", CC_NEWLINE, 0, 3},
      {kSpanNot, "ab\r\n", CC_NEWLINE, 0, 2},
      {kSpanNot, "ab\0cd\nx"s, CC_NEWLINE | CC_NUL, 0, 5},
      {kSpanNot, "", CC_NEWLINE, 0, 0},
      {kSpanN, "   x", CC_BLANK, 2, 2},
      {kSpanN, "   x", CC_BLANK, 0, 0},
      {kSpanN, "   x", CC_BLANK, -1, 0},
      {kSpanN, "ab", CC_ALNUM, 2, 2},  // never looks beyond n
      {kSpanN, "a\0b\0"s, CC_ALNUM | CC_NUL, 4, 4},
      {kSpanN, "ab\0"s, CC_ALNUM, 3, 2},
      {kSpanNotN, "abc", CC_NEWLINE, 2, 2},
      {kSpanNotN, "ab\0cd"s, CC_NEWLINE | CC_NUL, 5, 5},
      {kSpanNotN, "ab\0cd"s, CC_NEWLINE, 5, 2},
      {kSpanNotN, "abc", CC_NEWLINE, -3, 0},
      {kSpanBackN, "ab  ", CC_BLANK, 3, 2},
      {kSpanBackN, "ab  ", CC_BLANK, 0, 0},
      {kSpanBackN, "ab  ", CC_BLANK, 1, 1},
      {kSpanBackN, "  ", CC_BLANK, 2, 2},
      {kSpanBackN, "a\0"s, CC_NUL, 2, 1},
      {kSpanNotBackN, "ab\0"s, CC_BLANK, 3, 3},  // a zero byte is a non-member
      {kSpanNotBackN, "ab\0"s, CC_BLANK | CC_NUL, 3, 0},
      {kSpanNotBackN, "x abc", CC_BLANK, 5, 3},
      {kSpanNotBackN, "x abc", CC_BLANK, -2, 0},
  };
  for (const SpanCase& c : cases) {
    // std::dec puts the stream back after the hexadecimal mask, otherwise n would be printed in
    // hexadecimal too.
    SCOPED_TRACE(testing::Message() << "fn " << c.fn << " text \"" << c.text << "\" mask 0x"
                                    << std::hex << c.mask << std::dec << " n " << c.n);
    EXPECT_EQ(RunSpan(c, static_cast<const char*>(nullptr)), c.expected);
    EXPECT_EQ(RunSpan(c, static_cast<const WCHAR*>(nullptr)), c.expected);
  }
}

TEST(ClassSpans, WideUnitsAbove255AreOtherOnly) {
  // The literals in this test are split because a hex escape takes every hex digit that follows:
  // joined, the 'a' would become part of the escape before it. The three wide units are members
  // and 'a' ends the span, hence 3.
  EXPECT_EQ(StrSpanClassW(u"\x100\x2000\xFFFF"
                          u"a",
                          CC_OTHER),
            3);
  // Not even CC_HIGH, which covers bytes from 0x80 up, includes a unit above 255, so the span ends
  // at once.
  EXPECT_EQ(StrSpanClassW(u"\x100"
                          u"a",
                          CC_IDENT_LATIN1 | CC_HIGH | CC_NUL),
            0);
  EXPECT_EQ(StrSpanNotClassW(u"ab\x100"
                             u"c",
                             CC_OTHER),
            2);
  // The wide unit is no line break, so the scan passes it and runs to the terminator after four
  // units.
  EXPECT_EQ(StrSpanNotClassW(u"ab\x100"
                             u"c",
                             CC_NEWLINE),
            4);
  EXPECT_EQ(StrSpanClassNW(u"\x100\x101", CC_OTHER, 2), 2);
  EXPECT_EQ(StrSpanNotClassNW(u"\x100\x101", CC_OTHER, 2), 0);
  const std::u16string text = u"a\x150\x151";
  // data() + 3 is the end of the text. Counting back, 0x151 and 0x150 are members and 'a' is not,
  // which gives 2.
  EXPECT_EQ(StrSpanClassBackNW(text.data() + 3, CC_OTHER, 3), 2);
  EXPECT_EQ(StrSpanNotClassBackNW(text.data() + 3, CC_HIGH, 3), 3);
  // A unit whose low byte would be a letter is still not one.
  EXPECT_EQ(StrSpanClassW(u"\x161", CC_LOWER), 0);
}

// ---- reverse search by a list

enum RevFn { kChars, kNotChars, kCharsOrZero, kNotCharsOrZero };

// A length of -1 means that the text is terminated; otherwise it is the number of characters to
// search. The list is a C string, so zero cannot be a listed character.
struct RevCase {
  RevFn fn;
  std::string text;
  const char* list;
  int length;
  int expected;
};

// One template serves both widths. The branch for the other width is discarded at compile time,
// which it has to be, as its calls would not accept this character type.
template <class Ch>
int RunRev(const RevCase& c) {
  const std::basic_string<Ch> text = TextAs<Ch>(c.text);
  const std::basic_string<Ch> list = TextAs<Ch>(c.list);
  // An explicit length lets the search see exactly that many characters, no terminator.
  ExactText<Ch> t(text, c.length == -1);
  if constexpr (sizeof(Ch) == 1) {
    switch (c.fn) {
      case kChars:
        return StrRevFindCharsA(t.get(), list.c_str(), c.length);
      case kNotChars:
        return StrRevFindNotCharsA(t.get(), list.c_str(), c.length);
      case kCharsOrZero:
        return StrRevFindCharsOrZeroA(t.get(), list.c_str(), c.length);
      case kNotCharsOrZero:
        return StrRevFindNotCharsOrZeroA(t.get(), list.c_str(), c.length);
    }
  } else {
    switch (c.fn) {
      case kChars:
        return StrRevFindCharsW(t.get(), list.c_str(), c.length);
      case kNotChars:
        return StrRevFindNotCharsW(t.get(), list.c_str(), c.length);
      case kCharsOrZero:
        return StrRevFindCharsOrZeroW(t.get(), list.c_str(), c.length);
      case kNotCharsOrZero:
        return StrRevFindNotCharsOrZeroW(t.get(), list.c_str(), c.length);
    }
  }
  return -99;
}

TEST(ReverseListSearch, FindsTheLastMemberOrNonMemberInBothWidths) {
  // With length 3 only "a.b" is searched, so the last dot is at 1 instead of 3. The plain forms
  // return -1 when nothing matches. The OrZero forms return 0 instead, so their result does not
  // tell a match at index 0 from no match. An empty list makes every character a non-member: the
  // Not form gives 2 for "abc", the index of its last character.
  const RevCase cases[] = {
      {kChars, "a.b.c", ".", -1, 3},
      {kChars, "a.b.c", ".", 3, 1},
      {kChars, "a.b.c", "", -1, -1},
      {kChars, "a.b.c", "xyz", -1, -1},
      {kChars, ".abc", ".", -1, 0},
      {kChars, "ab\0\0"s, "b", 4, 1},  // zero bytes inside the length are searched over
      {kChars, "a.b", ".", -2, -1},    // no other negative length than -1 means anything
      {kNotChars, "abc  ", " ", -1, 2},
      {kNotChars, "abc", "", -1, 2},
      {kNotChars, "", "", -1, -1},
      {kNotChars, "   ", " ", -1, -1},
      {kCharsOrZero, "xab", "x", -1, 0},  // only index 0 matches: never examined
      {kCharsOrZero, "abc", "z", -1, 0},
      {kCharsOrZero, "", "a", -1, 0},
      {kCharsOrZero, "a.b", ".", -1, 1},
      {kCharsOrZero, "a.b.c", ".", 3, 1},
      {kNotCharsOrZero, "a  ", " ", -1, 0},
      {kNotCharsOrZero, "ab ", " ", -1, 1},
      {kNotCharsOrZero, "", " ", -1, 0},
  };
  for (const RevCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "fn " << c.fn << " text \"" << c.text << "\" list \""
                                    << c.list << "\" length " << c.length);
    EXPECT_EQ(RunRev<char>(c), c.expected);
    EXPECT_EQ(RunRev<WCHAR>(c), c.expected);
  }
}

TEST(ReverseListSearch, WideUnitsAbove255MatchOnlyListedUnits) {
  // No unit above 255 in the list: such a text unit is never a member.
  EXPECT_EQ(StrRevFindNotCharsW(u"ab\x100", u"ab", -1), 2);
  // Neither wide unit may be taken for the listed 0xFF. Character sets do the opposite and look up
  // all units above 255 as member 255.
  EXPECT_EQ(StrRevFindCharsW(u"x\x100\x1FF", u"\xFF", -1), -1);
  EXPECT_EQ(StrRevFindCharsOrZeroW(u"x\x100", u"x", -1), 0);
  // Units above 255 in the list, with low units between them.
  EXPECT_EQ(StrRevFindCharsW(u"a\x101\x100"
                             u"b",
                             u"\x100"
                             u"q\x200",
                             -1),
            2);
  // 0x101 lies between the listed 0x100 and 0x102 but is not listed itself, so comparing against
  // the lowest and highest listed unit would not be enough.
  EXPECT_EQ(StrRevFindCharsW(u"\x101"
                             u"b",
                             u"\x100"
                             u"a\x102",
                             -1),
            -1);
  EXPECT_EQ(StrRevFindCharsW(u"a\x101",
                             u"\x100"
                             u"a\x102",
                             -1),
            0);
  // The search passes 0x102 and 0x100, which are both listed, and ends at 0x300 at index 0.
  EXPECT_EQ(StrRevFindNotCharsW(u"\x300\x100\x102",
                                u"\x100"
                                u"a\x102",
                                -1),
            0);
  // Same text and list as before, but here the 0 is the fallback value, since this form does not
  // examine index 0.
  EXPECT_EQ(StrRevFindNotCharsOrZeroW(u"\x300\x100\x102",
                                      u"\x100"
                                      u"a\x102",
                                      -1),
            0);
}

// ---- character sets

CharSet SetOf(const std::string& members, bool zero = false) {
  // CharSetFromList gets a C string and cannot be given zero as a member, so the flag sets it
  // directly: character 0 is bit 0 of the first word.
  CharSet set = CharSetFromList(members.c_str());
  if (zero) set.bits[0] |= 1;
  return set;
}

// Eight words of 32 bits hold the 256 possible members, so this compares the sets completely.
bool SameSet(const CharSet& a, const CharSet& b) {
  for (int i = 0; i < 8; ++i) {
    if (a.bits[i] != b.bits[i]) return false;
  }
  return true;
}

TEST(CharSets, BuildAddsKeepsAndRemovesListedCharacters) {
  CharSet set;
  // The garbage shows that a build without CHARSET_KEEP clears the set first; any bit left over
  // from 0xA5 would make the comparison fail.
  std::memset(&set, 0xA5, sizeof set);
  CharSetBuildA(&set, "abc\xFF", 0);
  EXPECT_TRUE(SameSet(set, SetOf("abc\xFF")));
  EXPECT_NE(CharSetTest('b', &set), 0u);
  EXPECT_NE(CharSetTest(-1, &set), 0u);
  EXPECT_EQ(CharSetTest('d', &set), 0u);
  EXPECT_NE(CharSetTest(0x100 + 'a', &set), 0u);  // only the low byte counts

  CharSetBuildA(&set, "xy", CHARSET_KEEP);
  EXPECT_TRUE(SameSet(set, SetOf("abcxy\xFF")));
  // With both flags the listed characters are taken out of the present set: a, b, c, x, y and 0xFF
  // lose b, x and 0xFF, which leaves a, c and y.
  CharSetBuildA(&set, "bx\xFF", CHARSET_KEEP | CHARSET_REMOVE);
  EXPECT_TRUE(SameSet(set, SetOf("acy")));
  CharSetBuildA(&set, "", 0);
  EXPECT_TRUE(SameSet(set, CharSet{}));
  CharSetBuildA(&set, "abc", 0);
  CharSetBuildA(&set, "a", CHARSET_REMOVE);  // clears first, then removes
  EXPECT_TRUE(SameSet(set, CharSet{}));

  CharSet wide;
  // All units above 255 share member 255, so 0x100 and 0x4711 together add just that one member.
  CharSetBuildW(&wide, u"ab\x100\x4711", 0);
  EXPECT_TRUE(SameSet(wide, SetOf("ab\xFF")));
  // Removing one unit above 255 removes the shared member and with it all the others: 0x2000 was
  // not listed before, yet 0xFF is gone afterwards.
  CharSetBuildW(&wide, u"\x2000", CHARSET_KEEP | CHARSET_REMOVE);
  EXPECT_TRUE(SameSet(wide, SetOf("ab")));
}

enum SetFn {
  kSetSpan,
  kSetSpanNot,
  kSetSpanN,
  kSetSpanNotN,
  kSetSkipPast,
  kSetSkipPastN,
  kSetFind,
  kSetFindN,
  kSetSpanBackN,
  kSetSpanNotBackN,
};

// Zero as a member has its own field because SetOf passes the members on as a C string, which
// would end at an embedded zero.
struct SetCase {
  SetFn fn;
  std::string members;
  bool zeroMember;
  std::string text;  // the bounded and backward forms see exactly these characters
  int n;
  int expected;
};

template <class Ch>
int RunSet(const SetCase& c) {
  const CharSet set = SetOf(c.members, c.zeroMember);
  // kSetFind is unbounded as well but gets no terminator, because that search does not stop at
  // zero unless zero is a member. Each of its rows must therefore have a member in the text, or
  // the search would run past the end.
  const bool terminated = c.fn == kSetSpan || c.fn == kSetSpanNot || c.fn == kSetSkipPast;
  const std::basic_string<Ch> text = TextAs<Ch>(c.text);
  ExactText<Ch> t(text, terminated);
  if constexpr (sizeof(Ch) == 1) {
    switch (c.fn) {
      case kSetSpan:
        return CharSetSpanA(t.get(), &set);
      case kSetSpanNot:
        return CharSetSpanNotA(t.get(), &set);
      case kSetSpanN:
        return CharSetSpanNA(t.get(), &set, c.n);
      case kSetSpanNotN:
        return CharSetSpanNotNA(t.get(), &set, c.n);
      case kSetSkipPast:
        return CharSetSkipPastA(t.get(), &set);
      case kSetSkipPastN:
        return CharSetSkipPastNA(t.get(), &set, c.n);
      case kSetFind:
        return CharSetFindA(t.get(), &set);
      case kSetFindN:
        return CharSetFindNA(t.get(), &set, c.n);
      case kSetSpanBackN:
        return CharSetSpanBackNA(t.end(), &set, c.n);
      case kSetSpanNotBackN:
        return CharSetSpanNotBackNA(t.end(), &set, c.n);
    }
  } else {
    switch (c.fn) {
      case kSetSpan:
        return CharSetSpanW(t.get(), &set);
      case kSetSpanNot:
        return CharSetSpanNotW(t.get(), &set);
      case kSetSpanN:
        return CharSetSpanNW(t.get(), &set, c.n);
      case kSetSpanNotN:
        return CharSetSpanNotNW(t.get(), &set, c.n);
      case kSetSkipPast:
        return CharSetSkipPastW(t.get(), &set);
      case kSetSkipPastN:
        return CharSetSkipPastNW(t.get(), &set, c.n);
      case kSetFind:
        return CharSetFindW(t.get(), &set);
      case kSetFindN:
        return CharSetFindNW(t.get(), &set, c.n);
      case kSetSpanBackN:
        return CharSetSpanBackNW(t.end(), &set, c.n);
      case kSetSpanNotBackN:
        return CharSetSpanNotBackNW(t.end(), &set, c.n);
    }
  }
  return -99;
}

TEST(CharSets, SpansSkipsAndFindsInBothWidths) {
  // Zero ends the forward spans and skips even as a member: "a\0a" with n 3 gives 1. Find and the
  // backward spans treat it by membership. SkipPast returns the index after the first member, 3
  // for 'a' in "xyaz", and FindN returns n when there is no member. SkipPastN gives 2 for "abc"
  // with n 2 both when 'b' matches and when nothing does, so its result alone does not show a
  // match.
  const SetCase cases[] = {
      {kSetSpan, "a", false, "aab", 0, 2},
      {kSetSpan, "a", true, "aa", 0, 2},  // the terminator stops even when member 0 is set
      {kSetSpan, "", false, "aa", 0, 0},
      {kSetSpanN, "a", false, "aaaa", 3, 3},
      {kSetSpanN, "a", false, "aaaa", 0, 0},
      {kSetSpanN, "a", false, "aaaa", -5, 0},
      {kSetSpanN, "a", true, "a\0a"s, 3, 1},
      {kSetSpanNot, "a", false, "xyza", 0, 3},
      {kSetSpanNot, "a", false, "xyz", 0, 3},
      {kSetSpanNotN, "a", false, "xyz", 2, 2},
      {kSetSpanNotN, "a", false, "x\0z"s, 3, 1},
      {kSetSkipPast, "a", false, "xyaz", 0, 3},
      {kSetSkipPast, "a", false, "xyz", 0, 3},
      {kSetSkipPast, "a", true, "xyz", 0, 3},
      {kSetSkipPastN, "c", false, "abc", 2, 2},  // 'c' is not looked at
      {kSetSkipPastN, "b", false, "abc", 2, 2},  // just after 'b'
      {kSetSkipPastN, "a", false, "abc", 2, 1},
      {kSetSkipPastN, "z", false, "ab\0"s, 3, 2},
      {kSetSkipPastN, "a", false, "abc", 0, 0},
      {kSetSkipPastN, "a", false, "abc", -1, 0},
      {kSetFind, "a", false, "xy\0a"s, 0, 3},  // the terminator is an ordinary character
      {kSetFind, "a", true, "xy\0a"s, 0, 2},
      {kSetFind, "x", false, "xy", 0, 0},
      {kSetFindN, "a", false, "xyz", 3, 3},
      {kSetFindN, "a", false, "xyz", 0, 0},
      {kSetFindN, "a", false, "xyz", -1, 0},
      {kSetFindN, "a", false, "x\0a"s, 3, 2},
      {kSetFindN, "a", true, "x\0a"s, 3, 1},
      {kSetSpanBackN, "a", false, "xaa", 3, 2},
      {kSetSpanBackN, "a", false, "xaa", 1, 1},
      {kSetSpanBackN, "x", false, "x\0"s, 2, 0},
      {kSetSpanBackN, "x", true, "x\0"s, 2, 2},
      {kSetSpanBackN, "a", false, "aa", 0, 0},
      {kSetSpanNotBackN, "a", false, "a\0b"s, 3, 2},
      {kSetSpanNotBackN, "a", false, "bcd", 3, 3},
      {kSetSpanNotBackN, "a", false, "bcd", -1, 0},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "fn " << c.fn << " set \"" << c.members << "\""
                 << (c.zeroMember ? " and 0" : "") << " text \"" << c.text << "\" n " << c.n);
    EXPECT_EQ(RunSet<char>(c), c.expected);
    EXPECT_EQ(RunSet<WCHAR>(c), c.expected);
  }
}

TEST(CharSets, WideUnitsAbove255AreLookedUpAsMember255) {
  const CharSet withFF = SetOf("\xFF");
  const CharSet withoutFF = SetOf("abc");
  // 0x100 and 0x1FF are looked up as 255 and count as members together with the real 0xFF.
  EXPECT_EQ(CharSetSpanW(u"\x100\x1FF\xFF"
                         u"a",
                         &withFF),
            3);
  EXPECT_EQ(CharSetSpanW(u"\x100", &withoutFF), 0);
  EXPECT_EQ(CharSetSpanNotW(u"\x100\x1FF"
                            u"b",
                            &withoutFF),
            2);
  EXPECT_EQ(CharSetFindW(u"ab\x4711", &withFF), 2);
  EXPECT_EQ(CharSetFindNW(u"\x161", &withoutFF, 1), 1);  // not looked up by its low byte
  // The skip passes 'a', finds 0x300 through member 255 and returns the index after it.
  EXPECT_EQ(CharSetSkipPastW(u"a\x300z", &withFF), 2);
  EXPECT_EQ(CharSetSkipPastNW(u"a\x300z", &withFF, 3), 2);
  EXPECT_EQ(CharSetSpanNW(u"\x300\x300", &withFF, 2), 2);
  const std::u16string text = u"a\x300\x301";
  EXPECT_EQ(CharSetSpanBackNW(text.data() + 3, &withFF, 3), 2);
  // 0x301 and 0x300 are non-members of this set, while 'a' is a member and stops the backward
  // count at 2.
  EXPECT_EQ(CharSetSpanNotBackNW(text.data() + 3, &withoutFF, 3), 2);
}

TEST(CharSets, ConstantSetsAreBuiltAtCompileTime) {
  static constexpr CharSet kBraces = CharSetFromList("{}");
  // Character c is bit c & 31 of word c >> 5. '{' is 123, so this is bit 27 of word 3.
  static_assert(kBraces.bits['{' >> 5] & (1u << ('{' & 31)));
  EXPECT_EQ(CharSetSpanA("{}}x", &kBraces), 3);
}

#ifndef NDEBUG
// The assertions are compiled out when NDEBUG is defined, and these calls would then really run
// past their text, so the test exists in debug builds only.
TEST(UnboundedForms, AssertTheirPreconditionInDebugBuilds) {
  const CharSet empty{};
  // An empty set has no member to stop at, and the terminator does not stop this search.
  EXPECT_DEATH(CharSetFindA("abc", &empty), "Assertion");
  EXPECT_DEATH(CharSetFindW(u"abc", &empty), "Assertion");
  // With every class in the mask, the terminator included, no byte could end the span.
  EXPECT_DEATH(StrSpanClassA("abc", 0xFFFFFFFF), "Assertion");
  // CC_NUL lets the scan cross the terminator, and the mask names no other class that could stop
  // it.
  EXPECT_DEATH(StrSpanNotClassW(u"abc", CC_NUL), "Assertion");
}
#endif

}  // namespace
