// Tests of the HTML and URL text conversion: the entity tables, the reference decoder, the three
// decoders and the two encoders. Counted sources lie in blocks of exactly their length, so any
// reader that runs past the count is reported by the sanitizer.
#include "textlib/html.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text_buffers.h"

using textlib_test::ExactText;
using textlib_test::Widen;

namespace {

TEST(HtmlEntityTable, CountOrderAndLengths) {
  // 96 characters from 0xA0 to 0xFF and six others make 102.
  ASSERT_EQ(sizeof HtmlEntityTable / sizeof HtmlEntityTable[0], 102u);
  for (int i = 0; i < HTML_ENTITY_COUNT; ++i) {
    const HtmlEntity& e = HtmlEntityTable[i];
    EXPECT_EQ(std::strlen(e.name), e.nameLength) << e.name;
    if (i > 0) {
      // strcmp compares bytes, so upper-case names come before lower-case ones. Being strictly
      // less also rules out a name that appears twice.
      EXPECT_LT(std::strcmp(HtmlEntityTable[i - 1].name, e.name), 0) << e.name;
    }
  }
  // Every Latin-1 character from nbsp up has exactly one name; the six others are the extra ones.
  std::vector<int> seen(256, 0);
  // Counts the entries outside 0xA0 to 0xFF, those that the array above cannot index by its
  // purpose.
  int others = 0;
  for (const HtmlEntity& e : HtmlEntityTable) {
    if (e.code >= 0xA0 && e.code <= 0xFF) {
      ++seen[e.code];
    } else {
      ++others;
    }
  }
  for (int c = 0xA0; c <= 0xFF; ++c) EXPECT_EQ(seen[c], 1) << c;
  EXPECT_EQ(others, 6);
  for (int i = 1; i < XML_ENTITY_COUNT; ++i) {
    EXPECT_LT(std::strcmp(XmlEntityTable[i - 1].name, XmlEntityTable[i].name), 0);
  }
}

TEST(HtmlEntityDecode, NamesAndNumbers) {
  struct Case {
    const char* text;
    int used;
    uint32_t code;
  };
  // The text starts behind the '&'. The result is the number of characters used, with the ';' if
  // there is one, and 0 means no reference, in which case the code is '&' itself. A name ends at
  // the first character that is not a letter, so "amp1" uses 3, but "ampx" is one unknown name.
  // Case matters: "Auml" and "auml" differ and "AUML" is unknown.
  const Case cases[] = {
      {"amp;", 4, '&'},       {"amp", 3, '&'},       {"amp1", 3, '&'},
      {"amp x", 3, '&'},      {"ampx;", 0, '&'},     {"Auml;", 5, 0xC4},
      {"auml;", 5, 0xE4},     {"AUML;", 0, '&'},     {"euro;", 5, 0x20AC},
      {"yuml", 4, 0xFF},      {"AElig;", 6, 0xC6},   {"nbsp;x", 5, 0xA0},
      {"#228;", 5, 228},      {"#xE4;", 5, 0xE4},    {"#XE4", 4, 0xE4},
      {"#;", 0, '&'},         {"#x;", 0, '&'},       {"#-1;", 0, '&'},
      {";", 0, '&'},          {"", 0, '&'},          {"zzz;", 0, '&'},
  };
  for (const Case& c : cases) {
    // Starts at 0 so that the '&' expected after a failed decode must have been stored by the
    // decoder.
    uint32_t code = 0;
    EXPECT_EQ(HtmlEntityDecodeA(c.text, &code, HtmlEntityTable, HTML_ENTITY_COUNT), c.used)
        << c.text;
    EXPECT_EQ(code, c.code) << c.text;
    const std::u16string wide = Widen(c.text);
    EXPECT_EQ(HtmlEntityDecodeW(wide.c_str(), &code, HtmlEntityTable, HTML_ENTITY_COUNT), c.used)
        << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
  uint32_t code = 0;
  // The table passed in decides which names exist: "apos" is found in the XML table, "auml" is
  // not.
  EXPECT_EQ(HtmlEntityDecodeA("apos;", &code, XmlEntityTable, XML_ENTITY_COUNT), 5);
  EXPECT_EQ(code, 39u);
  EXPECT_EQ(HtmlEntityDecodeA("auml;", &code, XmlEntityTable, XML_ENTITY_COUNT), 0);
  // A unit above 255 is not part of a name: in front it prevents a match, behind "amp" it simply
  // ends the name.
  EXPECT_EQ(HtmlEntityDecodeW(u"\u4E00amp;", &code, HtmlEntityTable, HTML_ENTITY_COUNT), 0);
  EXPECT_EQ(HtmlEntityDecodeW(u"amp\u4E00", &code, HtmlEntityTable, HTML_ENTITY_COUNT), 3);
}

struct DecodeCase {
  std::string src;
  DWORD flags;
  std::string want;
  int used;  // -1: the whole source
};

// Each row turns on the few conversions it needs. 0x002 decodes references, 0x800 with it limits
// the names to the XML table; 0x004 decodes %XX and 0x020 turns '+' into a blank; 0x010 drops
// tags, 0x008 stops at the first one, 0x040 and 0x080 turn a br tag into LF or CR LF; 0x100 joins
// lines, 0x200 and 0x400 collapse blanks, the latter with tabs; 0x001 reads UTF-8. In 8-bit output
// U+20AC becomes "Euro" and other codes above 255 become 0xFF.
const DecodeCase kDecodeCases[] = {
    {"AT&amp;T", 0x002, "AT&T", -1},
    {"a&b", 0x002, "a&b", -1},
    {"&auml;&#228;&#xE4;", 0x002, "\xE4\xE4\xE4", -1},
    {"&Auml;", 0x002, "\xC4", -1},
    {"&euro;", 0x002, "Euro", -1},
    {"&#8364;&#256;&#255;", 0x002, "Euro\xFF\xFF", -1},
    {"&amp;", 0, "&amp;", -1},
    {"&apos;&auml;", 0x802, "'&auml;", -1},
    {"a+b%20c%2", 0x024, "a b c\x02", -1},
    {"100%", 0x024, "100%", -1},
    {"%zz%4a", 0x004, "%zzJ", -1},
    {"a+b", 0x004, "a+b", -1},
    {"x<b>y</b>z", 0x010, "xyz", -1},
    {"a<br>b", 0x040, "a\nb", -1},
    {"a<BR/>b", 0x080, "a\r\nb", -1},
    {"a<bra>b", 0x040, "ab", -1},
    {"a<br>", 0x040, "a", -1},  // 4 characters left at the '<': dropped like any tag
    {"a<b", 0x010, "a", -1},    // an unclosed tag takes the rest
    {"x<b>y", 0x008, "x", 1},
    {"  a   b", 0x200, "a b", -1},
    {"a\t\tb", 0x200, "a\t\tb", -1},
    {"a \t b\t", 0x400, "a b ", -1},
    {"one\ntwo", 0x100, "one two", -1},
    {"one\r\ntwo", 0x100, "one two", -1},
    {"one\n(two)", 0x100, "one(two)", -1},
    {"\xC3\xA9", 0x001, "\xE9", -1},
    {"\xE2\x82\xAC", 0x001, "Euro", -1},
    {"\xE4\xBD\xA0", 0x001, "\xFF", -1},
    {"\xC3\xA9", 0, "\xC3\xA9", -1},
    {"\xC3x", 0x001, "\xC3x", -1},  // a lead without its continuation is itself
};

TEST(HtmlToText, CasesCountedAndTerminated) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(testing::PrintToString(c.src) + " flags " + std::to_string(c.flags));
    const int wantUsed = c.used < 0 ? static_cast<int>(c.src.size()) : c.used;
    char dest[64];
    int used = -1;
    // The same source is read twice, by count from a block without a terminator and by terminator
    // with a length of -1. Both ways must give the same text, length and used count.
    ExactText<char> counted(c.src, false);
    const int n = HtmlToTextA(counted.get(), static_cast<int>(c.src.size()), dest, sizeof dest,
                              c.flags, &used);
    EXPECT_EQ(std::string(dest, static_cast<size_t>(n)), c.want);
    EXPECT_EQ(used, wantUsed);
    ExactText<char> terminated(c.src, true);
    EXPECT_EQ(HtmlToTextA(terminated.get(), -1, dest, sizeof dest, c.flags, &used), n);
    // Reading the result up to its terminator checks that the decoder wrote one at the returned
    // length.
    EXPECT_EQ(std::string(dest), c.want);
    EXPECT_EQ(used, wantUsed);
  }
}

TEST(HtmlToText, ZeroBytes) {
  char dest[16];
  // By count a zero byte is ordinary data and becomes a blank; with -1 it ends the source, so used
  // is 1.
  EXPECT_EQ(HtmlToTextA("a\0b", 3, dest, sizeof dest, 0, nullptr), 3);
  EXPECT_STREQ(dest, "a b");
  int used = 0;
  EXPECT_EQ(HtmlToTextA("a\0b", -1, dest, sizeof dest, 0, &used), 1);
  EXPECT_EQ(used, 1);
  // "&#0;" writes a zero byte: only the length tells where the text ends.
  EXPECT_EQ(HtmlToTextA("&#0;x", -1, dest, sizeof dest, 0x002, nullptr), 2);
  EXPECT_EQ(std::string(dest, 2), std::string("\0x", 2));
}

// Readers of references, escapes and sequences at the very end of a counted text stay within it.
TEST(HtmlToText, ReadersStopAtTheCount) {
  struct Case {
    std::string src;
    DWORD flags;
    std::string want;
  };
  // The 40 digits are far more than 32 bits hold, and the code must still end as one too large for
  // a byte, written as 0xFF. Incomplete input is kept as it is ("&#", a cut UTF-8 sequence), while
  // a single hex digit after '%' is enough to give a character.
  const Case cases[] = {
      {"&amp", 0x002, "&"},
      {"x&amp", 0x002, "x&"},
      {"&#" + std::string(40, '7'), 0x002, "\xFF"},
      {"&#x" + std::string(40, 'f'), 0x002, "\xFF"},
      {"abcdefghij&#6", 0x002, "abcdefghij\x06"},
      {"abcdefghij&auml", 0x002, "abcdefghij\xE4"},
      {"abcdefghij&#", 0x002, "abcdefghij&#"},
      {"%4", 0x004, "\x04"},
      {"%", 0x004, "%"},
      {"\xE2\x82", 0x001, "\xE2\x82"},
      {"\xE2", 0x001, "\xE2"},
      {"\xF0\x9F\x98", 0x001, "\xF0\x9F\x98"},
      {"<b", 0x040, ""},
      {"a\n", 0x100, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.src));
    ExactText<char> counted(c.src, false);
    char dest[64];
    int used = -1;
    const int n =
        HtmlToTextA(counted.get(), static_cast<int>(c.src.size()), dest, sizeof dest, c.flags, &used);
    EXPECT_EQ(std::string(dest, static_cast<size_t>(n)), c.want);
    // The whole count is consumed even when its last characters could not be decoded.
    EXPECT_EQ(used, static_cast<int>(c.src.size()));
  }
}

TEST(HtmlToText, DestinationSizes) {
  char dest[8] = "#######";
  int used = -1;
  // Size 0 leaves the buffer alone, not even a terminator is written; size 1 holds just the
  // terminator.
  EXPECT_EQ(HtmlToTextA("abc", -1, dest, 0, 0, &used), 0);
  EXPECT_EQ(used, 0);
  EXPECT_STREQ(dest, "#######");
  EXPECT_EQ(HtmlToTextA("abc", -1, dest, 1, 0, &used), 0);
  EXPECT_STREQ(dest, "");
  // A run that does not fit is cut and used stops at its start.
  EXPECT_EQ(HtmlToTextA("abcdef", -1, dest, 4, 0, &used), 3);
  EXPECT_STREQ(dest, "abc");
  EXPECT_EQ(used, 0);
  // Room for four characters: "ab", the '&' and the 'c' of the last run. That run starts at 2 + 5
  // = 7, which is where used stops although one of its characters was copied.
  EXPECT_EQ(HtmlToTextA("ab&amp;cdef", -1, dest, 5, 0x002, &used), 4);
  EXPECT_STREQ(dest, "ab&c");
  EXPECT_EQ(used, 7);
  // "abc" fills the room, so the reference is not consumed and used stays at its '&'.
  EXPECT_EQ(HtmlToTextA("abc&amp;", -1, dest, 4, 0x002, &used), 3);
  EXPECT_EQ(used, 3);
  // The replacement text "Euro" may be cut in the middle, unlike the escapes that the encoders
  // write.
  EXPECT_EQ(HtmlToTextA("&euro;", -1, dest, 3, 0x002, &used), 2);
  EXPECT_STREQ(dest, "Eu");
}

TEST(HtmlToUtf16, CodesRunsAndRoom) {
  WCHAR dest[16];
  int used = -1;
  // Codes above 255 are kept here instead of being replaced. The source has 6 + 1 + 8 = 15
  // characters.
  EXPECT_EQ(HtmlToUtf16A("&euro;x&#20320;", -1, dest, 16, 0x002, &used), 3);
  EXPECT_EQ(std::u16string(dest), u"\u20ACx\u4F60");
  EXPECT_EQ(used, 15);
  // The three-byte sequence gives one unit and the four-byte one a surrogate pair. The last byte
  // is a lead with nothing behind it and is taken as the character 0xE9.
  EXPECT_EQ(HtmlToUtf16A("\xE4\xBD\xA0\xF0\x9F\x98\x80\xE9", -1, dest, 16, 0x001, nullptr), 4);
  EXPECT_EQ(std::u16string(dest), u"\u4F60\U0001F600\u00E9");
  // No collapsed blank after a unit above 255.
  EXPECT_EQ(HtmlToUtf16A("&#20320; x a  b", -1, dest, 16, 0x202, nullptr), 6);
  EXPECT_EQ(std::u16string(dest), u"\u4F60x a b");
  // The conversion keeps room for a surrogate pair; a cut run counts as far as it was copied.
  EXPECT_EQ(HtmlToUtf16A("abcdef", -1, dest, 4, 0, &used), 2);
  EXPECT_EQ(std::u16string(dest), u"ab");
  EXPECT_EQ(used, 2);
  // One unit, a pair and the terminator just fill the four units.
  EXPECT_EQ(HtmlToUtf16A("a&#128512;", -1, dest, 4, 0x002, &used), 3);
  EXPECT_EQ(std::u16string(dest), u"a\U0001F600");
  // The mark makes the terminator visible: size 2 has no room for a pair and a terminator, so the
  // result is empty but still terminated.
  dest[0] = u'#';
  EXPECT_EQ(HtmlToUtf16A("abc", -1, dest, 2, 0, &used), 0);
  EXPECT_EQ(dest[0], 0);
  ExactText<char> counted(std::string("x&am"), false);
  // The name is cut off by the count and matches no entry, so its characters are copied as they
  // stand.
  EXPECT_EQ(HtmlToUtf16A(counted.get(), 4, dest, 16, 0x002, nullptr), 4);
  EXPECT_EQ(std::u16string(dest), u"x&am");
}

TEST(HtmlToTextW, DifferencesOfTheWideDecoder) {
  struct Case {
    std::u16string src;
    DWORD flags;
    std::u16string want;
  };
  // UTF-8 is also recognized in 16-bit text when its bytes lie in separate units: 00C3 00A9
  // becomes 00E9, while 00C3 before 4E00 has no continuation and stays.
  const Case cases[] = {
      {u"a&amp;b\u4E00", 0x002, u"a&b\u4E00"},
      {u"&#x41;&#65;", 0x002, u"&#x41;A"},  // decimal references only
      {u"&euro;", 0x002, u"\u20AC"},
      {u"&amp[", 0x002, u"&["},             // the name is looked up as its letters only
      {u"&nbspxxxx;", 0x002, u"&nbspxxxx;"},
      {u"&apos;", 0x802, u"'"},             // always the HTML table
      {u"a  b", 0x600, u"a  b"},            // no collapsing
      {u"\u00C3\u00A9\u00C3\u4E00", 0x001, u"\u00E9\u00C3\u4E00"},
      {u"%41+<br>x", 0x064, u"A \nx"},
      {std::u16string(u"a\0b", 3), 0, u"a b"},
  };
  for (const Case& c : cases) {
    ExactText<WCHAR> counted(c.src, false);
    WCHAR dest[32];
    int used = -1;
    HtmlToTextW(counted.get(), static_cast<int>(c.src.size()), dest, 32, c.flags, &used);
    EXPECT_EQ(std::u16string(dest), c.want) << testing::PrintToString(c.want);
    EXPECT_EQ(used, static_cast<int>(c.src.size()));
  }
  ExactText<WCHAR> end(std::u16string(u"&am"), false);
  WCHAR dest[8];
  EXPECT_EQ(HtmlToTextW(end.get(), 3, dest, 8, 0x002, nullptr), 3);
}

struct EncodeCase {
  std::string src;
  DWORD flags;
  // Size of the destination with its terminator, so at most size - 1 characters of text come out.
  int size;
  std::string want;
  int used;  // -1: the whole source
};

// Without 0x04 special characters become decimal references, with it %XX, where '-' and '.' stay
// as they are. 0x08 adds slash, colon and backslash to the references, and 0x20 writes a blank as
// '+' with or without 0x04. With 0x80 a CR LF becomes one <br>, while a lone CR is kept in front
// of it. The last rows lie at the edge of the room: "abcd&#60;" would need 10 with the terminator,
// "abc&#60;" needs exactly 9.
const EncodeCase kEncodeCases[] = {
    {"a<b", 0, 64, "a&#60;b", -1},
    {"\"&'<>", 0, 64, "&#34;&#38;&#39;&#60;&#62;", -1},
    {"a b&c", 0x04, 64, "a%20b%26c", -1},
    {"a b", 0x24, 64, "a+b", -1},
    {"a b", 0x20, 64, "a+b", -1},
    {"a b", 0, 64, "a b", -1},
    {"/:\\?@,-.;=", 0x04, 64, "%2F%3A%5C%3F%40%2C-.%3B%3D", -1},
    {"a/b:c\\", 0, 64, "a/b:c\\", -1},
    {"a/b:c\\", 0x08, 64, "a&#47;b&#58;c&#92;", -1},
    {"\x01\x1F", 0x04, 64, "%01%1F", -1},
    {"\xE9", 0, 64, "&#233;", -1},
    {"\xE9", 0x04, 64, "%E9", -1},
    {"\xE9", 0x05, 64, "\xC3\xA9", -1},
    {"a\nb", 0x40, 64, "a<br>b", -1},
    {"a\r\nb", 0x80, 64, "a<br>b", -1},
    {"a\rb", 0x80, 64, "a\r<br>b", -1},
    {"a\r", 0x80, 64, "a", 1},  // a CR at the very end ends the conversion
    {"a\rb", 0x04, 64, "a%0Db", -1},
    {"abc", 0, 8, "", 0},
    {"abcdefghij", 0, 9, "abcdefgh", 0},  // a cut run: used stops at its start
    {"abcd<", 0, 9, "abcd", 4},          // an escape is written whole or not at all
    {"abc<", 0, 9, "abc&#60;", -1},
};

TEST(TextToHtml, CasesCountedAndTerminated) {
  for (const EncodeCase& c : kEncodeCases) {
    SCOPED_TRACE(testing::PrintToString(c.src) + " flags " + std::to_string(c.flags));
    const int wantUsed = c.used < 0 ? static_cast<int>(c.src.size()) : c.used;
    // A destination of exactly the stated size, so a writer that goes one character too far leaves
    // the block.
    std::vector<char> dest(static_cast<size_t>(c.size), '#');
    int used = -1;
    ExactText<char> counted(c.src, false);
    EXPECT_EQ(TextToHtmlA(counted.get(), static_cast<int>(c.src.size()), dest.data(), c.size,
                          c.flags, &used),
              static_cast<int>(c.want.size()));
    EXPECT_EQ(std::string(dest.data()), c.want);
    EXPECT_EQ(used, wantUsed);
    const std::u16string wide = Widen(c.src);
    ExactText<WCHAR> wideCounted(wide, false);
    // The 16-bit source also produces 8-bit text, so the same expectation serves both encoders.
    // used counts source units, one for each byte of the 8-bit form.
    EXPECT_EQ(TextToHtmlW(wideCounted.get(), static_cast<int>(wide.size()), dest.data(), c.size,
                          c.flags, &used),
              static_cast<int>(c.want.size()));
    EXPECT_EQ(std::string(dest.data()), c.want);
    EXPECT_EQ(used, wantUsed);
  }
}

TEST(TextToHtml, ZeroBytesAndWideCodePoints) {
  char dest[64];
  // A counted zero byte becomes %00 under 0x04 and a blank without it; with -1 it ends the text.
  EXPECT_EQ(TextToHtmlA("a\0b", 3, dest, sizeof dest, 0x04, nullptr), 5);
  EXPECT_STREQ(dest, "a%00b");
  EXPECT_EQ(TextToHtmlA("a\0b", 3, dest, sizeof dest, 0, nullptr), 3);
  EXPECT_STREQ(dest, "a b");
  EXPECT_EQ(TextToHtmlA("a\0b", -1, dest, sizeof dest, 0, nullptr), 1);
  // A code above 255 is written as a decimal reference even under 0x04, since %XX holds one byte:
  // 1 + 8 + 1 = 10.
  EXPECT_EQ(TextToHtmlW(u"a\u4F60b", -1, dest, sizeof dest, 0x04, nullptr), 10);
  EXPECT_STREQ(dest, "a&#20320;b");
  // The surrogate pair is joined into one code before it is written, 128512 instead of two
  // references; with 0x01 it becomes the four UTF-8 bytes.
  EXPECT_EQ(TextToHtmlW(u"\U0001F600", -1, dest, sizeof dest, 0, nullptr), 9);
  EXPECT_STREQ(dest, "&#128512;");
  EXPECT_EQ(TextToHtmlW(u"\U0001F600", -1, dest, sizeof dest, 0x01, nullptr), 4);
  EXPECT_STREQ(dest, "\xF0\x9F\x98\x80");
  // A high surrogate whose partner lies beyond the count is a code of its own.
  ExactText<WCHAR> cut(std::u16string(u"\U0001F600").substr(0, 1), false);
  EXPECT_EQ(TextToHtmlW(cut.get(), 1, dest, sizeof dest, 0, nullptr), 8);
  EXPECT_STREQ(dest, "&#55357;");
}

}  // namespace
