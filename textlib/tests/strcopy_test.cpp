// Tests of the bounded length, copy, append and trim functions and of the single-character
// searches; texts lie in blocks of exactly their size, each case runs in both widths.
#include "textlib/strcopy.h"

#include <gtest/gtest.h>

#include <string>

#include "text_buffers.h"
#include "textlib/charclass.h"
#include "textlib/trim.h"

using namespace std::string_literals;
using textlib_test::ExactText;
using textlib_test::TextAs;

namespace {

// ---- length, copy and append

enum CopyFn { kLenMax, kCopy, kCopyN, kAppend, kAppendN };

// One call and the state it must leave behind. Rows for kLenMax have an empty buffer and an empty
// after, because that function has no destination.
struct CopyCase {
  CopyFn fn;
  // No terminator is added to it, so rows for the append functions spell out their own, as in
  // "ab\0###". The '#' characters show which positions a call has written.
  std::string buffer;  // the destination's whole contents before the call (size characters)
  // Passed to the call as it stands and not always the buffer's length: rows with size 0 or -1
  // still have one '#', which must survive.
  int size;
  std::string src;
  // When false, the source block ends with its last character, so a function that looks for a
  // terminator beyond n reads outside the block.
  bool srcTerminated;
  // Reaches only kLenMax, kCopyN and kAppendN; in rows for the other two functions the value is
  // not used.
  int n;
  // For copy and append this is the length of the text now in the destination, not the number of
  // characters added: appending "cd" to "ab" gives 4. A destination with no terminator within size
  // gives size itself.
  int expected;
  std::string after;  // the destination's whole contents after the call
};

// Runs one row in the width of Ch. TextAs converts the row's 8-bit strings, so a single table
// serves both families of functions.
template <class Ch>
void RunCopy(const CopyCase& c) {
  const std::basic_string<Ch> buffer = TextAs<Ch>(c.buffer);
  const std::basic_string<Ch> src = TextAs<Ch>(c.src);
  ExactText<Ch> dest(buffer, false);
  ExactText<Ch> s(src, c.srcTerminated);
  // No row expects -99, so a CopyFn value without a case below fails the comparison instead of
  // passing by chance.
  int result = -99;
  // The branch must be chosen at compile time: the branch not taken is dropped from the
  // instantiation, so the A functions are not compiled with WCHAR pointers, nor the W functions
  // with char pointers.
  if constexpr (sizeof(Ch) == 1) {
    switch (c.fn) {
      case kLenMax:
        result = StrLenMaxA(s.get(), c.n);
        break;
      case kCopy:
        result = StrCopyA(dest.get(), s.get(), c.size);
        break;
      case kCopyN:
        result = StrCopyNA(dest.get(), s.get(), c.size, c.n);
        break;
      case kAppend:
        result = StrAppendA(dest.get(), s.get(), c.size);
        break;
      case kAppendN:
        result = StrAppendNA(dest.get(), s.get(), c.size, c.n);
        break;
    }
  } else {
    switch (c.fn) {
      case kLenMax:
        result = StrLenMaxW(s.get(), c.n);
        break;
      case kCopy:
        result = StrCopyW(dest.get(), s.get(), c.size);
        break;
      case kCopyN:
        result = StrCopyNW(dest.get(), s.get(), c.size, c.n);
        break;
      case kAppend:
        result = StrAppendW(dest.get(), s.get(), c.size);
        break;
      case kAppendN:
        result = StrAppendNW(dest.get(), s.get(), c.size, c.n);
        break;
    }
  }
  EXPECT_EQ(result, c.expected);
  // The string is built with an explicit length so that zeros and whatever follows them are
  // compared as well; a call that pads or writes beyond its terminator fails here.
  EXPECT_EQ(std::basic_string<Ch>(dest.get(), buffer.size()), TextAs<Ch>(c.after));
}

// The terminator counts towards size. Copying "abcdef" with size 3 and n 5 leaves room for two
// characters, so the result is 2 and "ab" with its terminator. Appending "bcdef" to "a" with size
// 4 takes only "bc" and returns 3.
TEST(BoundedCopy, LengthCopyAndAppendStayInsideTheirBuffers) {
  const CopyCase cases[] = {
      {kLenMax, "", 0, "", true, 5, 0, ""},
      {kLenMax, "", 0, "abc", false, 3, 3, ""},  // looks at no more than n
      {kLenMax, "", 0, "abc", true, 0, 0, ""},
      {kLenMax, "", 0, "abc", true, -1, 0, ""},
      {kLenMax, "", 0, "ab\0cd"s, false, 5, 2, ""},
      {kCopy, "#", 1, "abc", true, 0, 0, "\0"s},
      {kCopy, "####", 4, "abcdefghij", true, 0, 3, "abc\0"s},
      {kCopy, "#", 0, "abc", true, 0, 0, "#"},
      {kCopy, "#", -1, "abc", true, 0, 0, "#"},
      {kCopy, "######", 6, "abc", true, 0, 3, "abc\0##"s},
      {kCopy, "######", 6, "", true, 0, 0, "\0#####"s},
      {kCopyN, "####", 4, "abc", true, 0, 0, "\0###"s},
      {kCopyN, "######", 6, "abc", true, 10, 3, "abc\0##"s},
      {kCopyN, "######", 6, "ab", false, 2, 2, "ab\0###"s},  // reads no more than n
      {kCopyN, "###", 3, "abcdef", true, 5, 2, "ab\0"s},
      {kCopyN, "###", 3, "abc", true, -1, 0, "\0##"s},
      {kCopyN, "#", 0, "abc", true, 2, 0, "#"},
      {kAppend, "ab\0###"s, 6, "cd", true, 0, 4, "abcd\0#"s},
      {kAppend, "abcd\0"s, 5, "x", true, 0, 4, "abcd\0"s},  // full: unchanged
      {kAppend, "abcde", 5, "x", true, 0, 5, "abcde"},      // no terminator within size
      {kAppend, "a\0##"s, 4, "bcdef", true, 0, 3, "abc\0"s},
      {kAppend, "#", 0, "x", true, 0, 0, "#"},
      {kAppend, "\0###"s, 4, "", true, 0, 0, "\0###"s},
      {kAppendN, "a\0####"s, 6, "bcdef", true, 2, 3, "abc\0##"s},
      {kAppendN, "a\0####"s, 6, "bc", false, 2, 3, "abc\0##"s},
      {kAppendN, "a\0##"s, 4, "bcdef", true, 9, 3, "abc\0"s},
      {kAppendN, "abc", 3, "x", true, 1, 3, "abc"},
  };
  for (const CopyCase& c : cases) {
    // RunCopy reports failures at its own lines, which are the same for every row; the trace adds
    // the row's values to the message.
    SCOPED_TRACE(testing::Message()
                 << "fn " << c.fn << " size " << c.size << " src \"" << c.src << "\" n " << c.n);
    RunCopy<char>(c);
    RunCopy<WCHAR>(c);
  }
}

TEST(BoundedCopy, CopiesMayOverlapTheSource) {
  char buf[] = "abcdef";
  // The source starts two characters into the destination, so the copy moves text towards the
  // front. Size 7 is the whole array with its terminator, and "cdef" gives 4.
  EXPECT_EQ(StrCopyA(buf, buf + 2, 7), 4);
  // The comparison ends at the new terminator; what remains of the old text behind it is not
  // checked.
  EXPECT_STREQ(buf, "cdef");
}

// Only the ends are trimmed, so "a \t b" keeps its inner blanks. A text of nothing but blanks
// becomes empty and returns 0.
TEST(Trim, RemovesTabBlankCrAndLfAtBothEnds) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {" \t abc \r\n", "abc"},        {"   ", ""}, {"", ""}, {"abc", "abc"}, {"a \t b", "a \t b"},
      {"\v a \f", "\v a \f"},  // vertical tab and form feed are not white space
      {"\n\xA0x\xA0\n", "\xA0x\xA0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExactText<char> inPlace(c.text, true);
    EXPECT_EQ(StrTrimInPlaceA(inPlace.get()), static_cast<int>(c.trimmed.size()));
    EXPECT_EQ(std::string(inPlace.get()), c.trimmed);

    ExactText<char> src(c.text, true);
    // The destination has room for the trimmed text and its terminator only. For the first row
    // that is 4 characters against a source of 9, so copying first and trimming afterwards would
    // overrun it.
    ExactText<char> dest(std::string(c.trimmed.size() + 1, '#'), false);
    EXPECT_EQ(StrCopyTrimA(dest.get(), src.get()), static_cast<int>(c.trimmed.size()));
    EXPECT_EQ(std::string(dest.get()), c.trimmed);
  }
}

// ---- single-character searches

enum FindFn {
  // The trace of a failed row prints these as numbers counted from 0 in this order, so kRevFind
  // appears as fn 4.
  kFind,
  kFindN,
  kSkipPast,
  kSkipPastN,
  kRevFind,
  kFindEscN,
  kSkipPastEscN,
  // This function and the next two return the position where they stop: "key=1" gives 3 for '='.
  // The last three return the position behind a character they find, which gives 4 for the same
  // text.
  kStopClass,
  kStopClassN,
  kEscClassN,
  kClass,
  kClassN,
  kSkipPastEscClassN,
};

// Lists the functions that take no count and therefore need a terminator in the text. A new
// function of that kind must be added here, or RunFind gives it a block without one.
bool IsUnbounded(FindFn fn) {
  return fn == kFind || fn == kSkipPast || fn == kStopClass || fn == kClass;
}

// One search in a form that suits all thirteen functions. A row fills in the fields its function
// takes; RunFind does not pass the others on.
struct FindCase {
  FindFn fn;
  std::string text;  // bounded forms see exactly these characters, unbounded ones a terminator
  DWORD mask;
  // An int, so that a mode fits above the character. One row has 0x1200 | '=' to show that the
  // 8-bit form uses only the low byte. RunFind clears bits 8 to 23 for the 16-bit run, where
  // 0x123D would be a different character.
  int ch;  // the character, with the mode in the top byte for the class walks
  int n;   // n, or the position of StrRevFindChar
  char escape;
  int expected;
};

// Runs one row in the width of Ch and returns the function's result for the caller to compare.
template <class Ch>
int RunFind(const FindCase& c) {
  const std::basic_string<Ch> text = TextAs<Ch>(c.text);
  ExactText<Ch> t(text, IsUnbounded(c.fn));
  // The cast through unsigned char cuts off a mode and stops sign extension. Where char is signed,
  // '\xE4' is a negative int and would otherwise become 0xFFE4 as a 16-bit unit instead of 0x00E4.
  const Ch ch = static_cast<Ch>(static_cast<unsigned char>(c.ch));
  const Ch esc = static_cast<Ch>(static_cast<unsigned char>(c.escape));
  // The same character and mode for the 16-bit forms.
  const int mode = sizeof(Ch) == 1 ? c.ch : (c.ch & 0xFF000000) | (c.ch & 0xFF);
  if constexpr (sizeof(Ch) == 1) {
    switch (c.fn) {
      case kFind:
        return StrFindCharA(t.get(), ch);
      case kFindN:
        return StrFindCharNA(t.get(), ch, c.n);
      case kSkipPast:
        return StrSkipPastCharA(t.get(), ch);
      case kSkipPastN:
        return StrSkipPastCharNA(t.get(), ch, c.n);
      case kRevFind:
        return StrRevFindCharA(t.get(), ch, c.n);
      case kFindEscN:
        return StrFindCharEscNA(t.get(), ch, c.n, esc);
      case kSkipPastEscN:
        return StrSkipPastCharEscNA(t.get(), ch, c.n, esc);
      case kStopClass:
        return StrFindCharStopClassA(c.mask, t.get(), ch);
      case kStopClassN:
        return StrFindCharStopClassNA(c.mask, t.get(), ch, c.n);
      case kEscClassN:
        return StrFindCharEscClassNA(c.mask, t.get(), ch, c.n, esc);
      case kClass:
        return StrFindCharClassA(c.mask, t.get(), mode);
      case kClassN:
        return StrFindCharClassNA(c.mask, t.get(), mode, c.n);
      case kSkipPastEscClassN:
        return StrSkipPastCharEscClassNA(c.mask, t.get(), mode, c.n, esc);
    }
  } else {
    switch (c.fn) {
      case kFind:
        return StrFindCharW(t.get(), ch);
      case kFindN:
        return StrFindCharNW(t.get(), ch, c.n);
      case kSkipPast:
        return StrSkipPastCharW(t.get(), ch);
      case kSkipPastN:
        return StrSkipPastCharNW(t.get(), ch, c.n);
      case kRevFind:
        return StrRevFindCharW(t.get(), ch, c.n);
      case kFindEscN:
        return StrFindCharEscNW(t.get(), ch, c.n, esc);
      case kSkipPastEscN:
        return StrSkipPastCharEscNW(t.get(), ch, c.n, esc);
      case kStopClass:
        return StrFindCharStopClassW(c.mask, t.get(), ch);
      case kStopClassN:
        return StrFindCharStopClassNW(c.mask, t.get(), ch, c.n);
      case kEscClassN:
        return StrFindCharEscClassNW(c.mask, t.get(), ch, c.n, esc);
      case kClass:
        return StrFindCharClassW(c.mask, t.get(), mode);
      case kClassN:
        return StrFindCharClassNW(c.mask, t.get(), mode, c.n);
      case kSkipPastEscClassN:
        return StrSkipPastCharEscClassNW(c.mask, t.get(), mode, c.n, esc);
    }
  }
  // Reached only for a value without a case above. It differs from -1, which StrRevFindChar
  // returns when it finds nothing.
  return -99;
}

// Combined with the character, this makes a class walk go on while characters belong to the mask,
// instead of stopping at the first that does. With CC_IDENT and '_', "abc-def" ends at the '-' and
// gives 3.
constexpr int W = STRFIND_WHILE;

// A forward search that finds nothing returns the position of the terminator, or n if that comes
// first; only the reverse search returns -1. An escape hides the character after it: in a\"" the
// backslash at 1 covers the quote at 2, so the quote at 3 is found. An escape does not hide a
// terminator, and the search ends there.
TEST(CharSearch, FindsOneCharacterInBothWidths) {
  const FindCase cases[] = {
      {kFind, "abcabc", 0, 'c', 0, 0, 2},
      {kFind, "abcabc", 0, 'x', 0, 0, 6},
      {kFind, "abcabc", 0, 0, 0, 0, 6},
      {kFind, "a\xE4", 0, '\xE4', 0, 0, 1},
      {kFindN, "abcdefghij", 0, 'x', 3, 0, 3},
      {kFindN, "abc", 0, 'x', 3, 0, 3},  // never looks beyond n
      {kFindN, "abc", 0, 'c', 3, 0, 2},
      {kFindN, "ab\0cd"s, 0, 'c', 5, 0, 2},
      {kFindN, "abc", 0, 'a', 0, 0, 0},
      {kFindN, "abc", 0, 'a', -2, 0, 0},
      {kSkipPast, "abc", 0, 'b', 0, 0, 2},
      {kSkipPast, "abc", 0, 'x', 0, 0, 3},
      {kSkipPast, "abc", 0, 0, 0, 0, 3},  // never past the terminator
      {kSkipPastN, "abc", 0, 'c', 3, 0, 3},
      {kSkipPastN, "abcdef", 0, 'd', 3, 0, 3},
      {kSkipPastN, "abc", 0, 'a', 3, 0, 1},
      {kSkipPastN, "ab\0"s, 0, 'x', 3, 0, 2},
      {kSkipPastN, "ab\0"s, 0, 0, 3, 0, 2},
      {kSkipPastN, "abc", 0, 'a', 0, 0, 0},
      {kRevFind, "a.b.c", 0, '.', 5, 0, 3},
      {kRevFind, "a.b.c", 0, '.', 3, 0, 1},
      {kRevFind, "a.b.c", 0, '.', 0, 0, -1},
      {kRevFind, "a.b.c", 0, '.', -1, 0, -1},
      {kRevFind, ".\0ab"s, 0, '.', 4, 0, 0},
      {kRevFind, "a\0."s, 0, '.', 3, 0, 2},  // found beyond a zero byte
      {kRevFind, "a\0."s, 0, 0, 3, 0, 1},
      {kFindEscN, "a\\\"\"", 0, '"', 4, '\\', 3},
      {kFindEscN, "ab\\\"", 0, '"', 4, '\\', 4},
      {kFindEscN, "ab\\", 0, '"', 3, '\\', 3},  // an escape as the last character gives n
      {kFindEscN, "a\\\0\""s, 0, '"', 4, '\\', 2},
      {kFindEscN, "ab\0\""s, 0, '"', 4, '\\', 2},
      {kFindEscN, "a\"b\"", 0, '"', 4, '"', 4},  // an escape equal to the char is never found
      {kFindEscN, "abcd", 0, '"', 4, '\\', 4},
      {kFindEscN, "abcd", 0, '"', 0, '\\', 0},
      {kFindEscN, "abcd", 0, '"', -1, '\\', 0},
      {kSkipPastEscN, "a\\\"\"", 0, '"', 4, '\\', 4},
      {kSkipPastEscN, "a\\\"\"", 0, '"', 3, '\\', 3},
      {kSkipPastEscN, "a\\\0\""s, 0, '"', 4, '\\', 2},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "fn " << c.fn << " text \"" << c.text << "\" ch " << c.ch << " n " << c.n);
    EXPECT_EQ(RunFind<char>(c), c.expected);
    EXPECT_EQ(RunFind<WCHAR>(c), c.expected);
  }
}

// A zero byte ends a bounded walk unless the mask has CC_NUL; then it is passed in both modes, so
// "ab\0c=" gives 4 instead of 2. In the walks that step past the character, the class test is made
// before the comparison: "ab-c" in span mode with '-' gives 2, not 3, because '-' is outside
// CC_IDENT. For an escape to work in span mode, the mask must therefore contain the backslash.
TEST(CharSearch, ClassSearchesAndWalksInBothWidths) {
  const FindCase cases[] = {
      {kStopClass, "ab\ncd", CC_NEWLINE, 'x', 0, 0, 2},
      {kStopClass, "abc", CC_NEWLINE, 'x', 0, 0, 3},
      {kStopClass, "ab=c", CC_NEWLINE, '=', 0, 0, 2},
      {kStopClassN, "key=1", CC_BLANK, '=', 5, 0, 3},
      {kStopClassN, "key 1", CC_BLANK, '=', 5, 0, 3},
      {kStopClassN, "abc", CC_BLANK, '=', 3, 0, 3},
      {kStopClassN, "ab\0"s, CC_BLANK, '=', 3, 0, 2},
      {kStopClassN, "ab\0c="s, CC_BLANK | CC_NUL, '=', 5, 0, 4},  // crosses the zero byte
      {kStopClassN, "abc", CC_BLANK, 'a', 0, 0, 0},
      {kEscClassN, "a\\\nb\n", CC_NEWLINE, '"', 5, '\\', 4},
      {kEscClassN, "a\\\"\"", CC_NEWLINE, '"', 4, '\\', 3},
      {kEscClassN, "ab\\", CC_NEWLINE, '"', 3, '\\', 3},
      {kEscClassN, "a\\\0b"s, CC_NEWLINE, '"', 4, '\\', 2},
      {kEscClassN, "a\\\0b\n"s, CC_NEWLINE | CC_NUL, '"', 5, '\\', 4},
      {kEscClassN, "a\0b\n"s, CC_NEWLINE | CC_NUL, '"', 4, '\\', 3},
      {kEscClassN, "a\0b\n"s, CC_NEWLINE, '"', 4, '\\', 1},
      {kEscClassN, "abc", CC_NEWLINE, '"', -4, '\\', 0},
      {kClass, "key=1", CC_BLANK, '=', 0, 0, 4},
      {kClass, "keys", CC_BLANK, '=', 0, 0, 4},
      {kClass, "abc", CC_IDENT, W | 'x', 0, 0, 3},
      {kClassN, "key=1", CC_BLANK, '=', 5, 0, 4},
      {kClassN, "key 1", CC_BLANK, '=', 5, 0, 3},
      {kClassN, "abc_def", CC_IDENT, W | '_', 7, 0, 4},
      {kClassN, "abc-def", CC_IDENT, W | '_', 7, 0, 3},
      {kClassN, "ab c", CC_BLANK, ' ', 4, 0, 2},            // a stop char is not passed over
      {kClassN, "ab-c", CC_IDENT, W | '-', 4, 0, 2},        // nor a char outside the span classes
      {kClassN, "ab=", CC_NEWLINE, 0x1200 | '=', 3, 0, 3},  // only the low byte is the char
      {kClassN, "a\xFF", CC_NEWLINE, static_cast<char>(0xFF), 2, 0, 2},
      {kClassN, "abcdef", CC_BLANK, 'x', 3, 0, 3},
      {kClassN, "ab\0"s, CC_BLANK, 'x', 3, 0, 2},
      {kClassN, "ab\0"s, CC_IDENT, W | 'x', 3, 0, 2},
      {kClassN, "a\0b="s, CC_BLANK | CC_NUL, '=', 4, 0, 4},
      {kClassN, "a\0b="s, CC_IDENT | CC_NUL, W | '=', 4, 0, 3},
      {kClassN, "abc", CC_BLANK, 'a', 0, 0, 0},
      {kSkipPastEscClassN, "a\\\"b\"c", CC_NEWLINE, '"', 6, '\\', 5},
      {kSkipPastEscClassN, "ab\\", CC_NEWLINE, '"', 3, '\\', 3},
      {kSkipPastEscClassN, "a\nb\"", CC_NEWLINE, '"', 4, '\\', 1},
      {kSkipPastEscClassN, "a\\\0b"s, CC_NEWLINE, '"', 4, '\\', 2},
      {kSkipPastEscClassN, "ab\\\"c\"d", CC_IDENT | CC_DQUOTE | CC_BACKSLASH, W | '"', 7, '\\', 6},
      {kSkipPastEscClassN, "a\\\"", CC_IDENT, W | '"', 3, '\\', 1},  // the class test comes first
      {kSkipPastEscClassN, "abc", CC_NEWLINE, '"', -1, '\\', 0},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "fn " << c.fn << " text \"" << c.text << "\" mask 0x" << std::hex << c.mask
                 << " ch 0x" << c.ch << std::dec << " n " << c.n);
    EXPECT_EQ(RunFind<char>(c), c.expected);
    EXPECT_EQ(RunFind<WCHAR>(c), c.expected);
  }
}

// The low byte of 0x161 is that of 'a', so a search that compared only bytes would return 0 in the
// first check instead of 1. Some literals are split in two because a hexadecimal escape would
// otherwise take in a following letter such as 'a' or 'c' as another digit.
TEST(CharSearch, WideUnitsAbove255AreMembersOfEveryClass) {
  // Plain searches compare the whole unit.
  EXPECT_EQ(StrFindCharW(u"\x161"
                         u"a",
                         u'a'),
            1);
  EXPECT_EQ(StrFindCharW(u"ab\x4711", u'\x4711'), 2);
  EXPECT_EQ(StrRevFindCharW(u"\x4711"
                            u"a",
                            u'\x4711', 2),
            0);
  // A unit above 255 stops a walk in stop mode ...
  EXPECT_EQ(StrFindCharStopClassW(CC_NEWLINE,
                                  u"ab\x100"
                                  u"c",
                                  u'x'),
            2);
  EXPECT_EQ(StrFindCharStopClassNW(CC_NEWLINE,
                                   u"ab\x100"
                                   u"c",
                                   u'x', 4),
            2);
  EXPECT_EQ(StrFindCharEscClassNW(CC_NEWLINE, u"a\x100", u'"', 2, u'\\'), 1);
  EXPECT_EQ(StrFindCharClassW(CC_BLANK, u"ab\x100=", '='), 2);
  EXPECT_EQ(StrFindCharClassNW(CC_BLANK, u"ab\x100=", '=', 4), 2);
  // The character sought is itself above 255. In stop mode the class test ends the walk in front
  // of it, so the result is 2 and not the 3 that stepping past it would give.
  EXPECT_EQ(StrFindCharClassNW(CC_NEWLINE, u"ab\x4711", 0x4711, 3), 2);
  EXPECT_EQ(StrSkipPastCharEscClassNW(CC_NEWLINE, u"a\x100\"", '"', 3, u'\\'), 1);
  // ... unless it is escaped ...
  EXPECT_EQ(StrFindCharEscClassNW(CC_NEWLINE,
                                  u"\\\x100"
                                  u"b\n",
                                  u'"', 4, u'\\'),
            3);
  EXPECT_EQ(StrSkipPastCharEscClassNW(CC_NEWLINE, u"\\\x100\"", '"', 3, u'\\'), 3);
  // ... and continues one in span mode, whatever the mask.
  EXPECT_EQ(StrFindCharClassW(CC_DIGIT,
                              u"1\x100\x2000"
                              u"2x",
                              W | '#'),
            4);
  // The walk passes 0x100 at position 1 although CC_IDENT says nothing about it, finds '_' at 2
  // and returns 3.
  EXPECT_EQ(StrFindCharClassNW(CC_IDENT, u"a\x100_b", W | '_', 4), 3);
  EXPECT_EQ(StrFindCharClassNW(CC_IDENT, u"a\x4711", W | 0x4711, 2), 2);
  // The walk passes the blank and 0x100, then ends on the quote, which is not in CC_SPACE; the
  // result is the quote's own position, 2.
  EXPECT_EQ(StrSkipPastCharEscClassNW(CC_SPACE, u" \x100\"", W | '"', 3, u'\\'), 2);
}

#ifndef NDEBUG
// The unbounded walks have only the terminator to end them, and CC_NUL in the mask would let them
// pass it. The check is an assert, so this test exists only in builds without NDEBUG.
TEST(CharSearch, UnboundedClassSearchesAssertTheMaskLacksNul) {
  EXPECT_DEATH(StrFindCharStopClassA(CC_BLANK | CC_NUL, "abc", 'x'), "Assertion");
  EXPECT_DEATH(StrFindCharClassW(CC_IDENT | CC_NUL, u"abc", W | 'x'), "Assertion");
}
#endif

}  // namespace

// A null source with nothing to copy is an empty copy (the date reader's bounded forms pass one).
TEST(BoundedCopy, NullSourceOfNoCharactersGivesAnEmptyText) {
  // Filled with 'x' so that a terminator written by the call can be told from memory that was zero
  // already.
  char dest[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(StrCopyNA(dest, nullptr, sizeof dest, 0), 0);
  EXPECT_EQ(dest[0], '\0');
  WCHAR wide[2] = {u'x', u'x'};
  // The size counts characters, not bytes. The call above can use sizeof because a char is one
  // byte; here sizeof would give 4 for an array of two units.
  EXPECT_EQ(StrCopyNW(wide, nullptr, 2, 0), 0);
  EXPECT_EQ(wide[0], u'\0');
}
