// Tests of markup tag scanning: tag lengths, attribute values (raw and decoded), elements found
// flat and nested with every form of the content end, and the 16-bit forms. Texts lie in blocks
// of exactly their length.
#include "textlib/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "text_buffers.h"

using textlib_test::ExactText;
using textlib_test::TextAs;

namespace {

int TagLen(const std::string& s, DWORD flags) {
  ExactText<char> t(s, false);
  const int a = TagLenA(static_cast<int>(s.size()), t.get(), flags);
  const auto wide = TextAs<WCHAR>(s);
  ExactText<WCHAR> w(wide, false);
  EXPECT_EQ(TagLenW(static_cast<int>(wide.size()), w.get(), flags), a) << s;
  return a;
}

TEST(TagLen, Cases) {
  EXPECT_EQ(TagLen("<a href=\"x>y\">rest", 0), 14);
  EXPECT_EQ(TagLen("<a b='x>y'>", 0), 8);  // only double quotes hide a '>'
  EXPECT_EQ(TagLen("abc", 0x001), 0);
  EXPECT_EQ(TagLen("abc>", 0), 4);
  EXPECT_EQ(TagLen("<abc", 0), 4);
  EXPECT_EQ(TagLen("<a \"unclosed", 0), 12);
  EXPECT_EQ(TagLen(std::string("<a\0>", 4), 0), 4);
  EXPECT_EQ(TagLen(std::string("<a\0>", 4), 0x200), 2);
  EXPECT_EQ(TagLen("", 0x001), 0);
}

struct AttrCase {
  std::string tag;
  const char* name;
  int offset;
  int valueLength;
  int tagEnd;
};

const AttrCase kAttrCases[] = {
    {"<img src=\"a.png\" alt=x>", "src", 10, 5, 22},
    {"<img src=\"a.png\" alt=x>", "alt", 21, 1, 22},
    {"<img SRC=\"a.png\" alt=x>", "src", 10, 5, 22},
    {"<img srcset=\"b\" src='a'>", "src", 21, 1, 23},
    {"<img srcset=\"b\">", "src", -1, 0, 16},
    {"<img title=\"src=x\" src=y>", "src", 23, 1, 24},  // a quoted value is no attribute
    {"<a x=1 href=u v>", "href", 12, 1, 15},
    {"<a href=\"u>", "href", 9, 1, 10},  // a quoted value ends at '>' too
    {"<a href=", "href", 8, 0, 8},
    {"<a b=c, d=e>", "d", 10, 1, 11},
    {"<a b=c>d=e", "d", -1, 0, 10},  // an unquoted value runs on to a separator, across '>'
    {"<a src = x>", "src", -1, 0, 11},
    {"<a>x src=y", "src", -1, 0, 3},
    {"<img src=x", "", -1, 0, 10},
};

TEST(TagFindAttr, Cases) {
  for (const AttrCase& c : kAttrCases) {
    SCOPED_TRACE(c.tag + " / " + c.name);
    ExactText<char> t(c.tag, false);
    int valueLength = -1, tagEnd = -1;
    EXPECT_EQ(TagFindAttrA(t.get(), static_cast<int>(c.tag.size()), c.name, &valueLength, &tagEnd),
              c.offset);
    EXPECT_EQ(valueLength, c.valueLength);
    EXPECT_EQ(tagEnd, c.tagEnd);
    const auto wide = TextAs<WCHAR>(c.tag);
    ExactText<WCHAR> w(wide, false);
    const auto name = TextAs<WCHAR>(c.name);
    EXPECT_EQ(TagFindAttrW(w.get(), static_cast<int>(wide.size()), name.c_str(), &valueLength,
                           &tagEnd),
              c.offset);
    EXPECT_EQ(valueLength, c.valueLength);
    EXPECT_EQ(tagEnd, c.tagEnd);
  }
  EXPECT_EQ(TagFindAttrA("<a b=c>", 7, "b", nullptr, nullptr), 5);
  // Units above 255 belong to words in the 16-bit form.
  EXPECT_EQ(TagFindAttrW(u"<a \u4E00src=x src=y>", 16, u"src", nullptr, nullptr), 14);
}

TEST(TagGetAttr, DecodesTheValue) {
  const std::string tag = "<p title=\"a&amp;b\xC3\xA9\" lang=de>";
  ExactText<char> t(tag, false);
  char dest[16] = "#";
  EXPECT_EQ(TagGetAttrA(t.get(), static_cast<int>(tag.size()), dest, sizeof dest, "title"), 4);
  EXPECT_STREQ(dest, "a&b\xE9");
  EXPECT_EQ(TagGetAttrA(t.get(), static_cast<int>(tag.size()), dest, 3, "TITLE"), 2);
  EXPECT_STREQ(dest, "a&");
  EXPECT_EQ(TagGetAttrA(t.get(), static_cast<int>(tag.size()), dest, sizeof dest, "id"), 0);
  EXPECT_STREQ(dest, "");
  WCHAR wdest[16];
  EXPECT_EQ(TagGetAttrW(u"<p t='&euro;\u4E00'>", 15, wdest, 16, u"t"), 2);
  EXPECT_EQ(std::u16string(wdest), u"\u20AC\u4E00");
}

struct FindCase {
  std::string text;
  const char* name;
  DWORD flags;
  int result;
  int tagEnd;
  int contentEnd;
};

const FindCase kFindCases[] = {
    {"x<b>y</b>z", "b", 0, 1, 4, 9},
    {"x<b>y</b>z", "b", 0x1000, 1, 4, 5},
    {"x<b>y</b>z", "b", 0x2000, 1, 4, 9 * 256 + 4},
    {"x<b>y</b>z", "b", 0x3000, 1, 4, 5 * 256 + 4},
    {"x<b>y</b>z", "b", 0x0100, 5, 9, 9},
    {"x<B a='>'>y</b >z", "b", 0, 1, 10, 16},
    {"<bx><b>", "b", 0, 4, 7, 7},          // a longer name is another tag
    {"<b x>", "bx", 1, 0, 5, 5},           // the name's length from the flags
    {"</b><b>", "b", 0, 4, 7, 7},          // closing tags are passed over
    {"<br/>x", "br", 0, 0, 5, 5},          // self-closing: the content ends with the tag
    {"<br/>x", "br", 0x2000, 0, 5, 5 * 256},
    {"<b>no end", "b", 0, 0, 3, 9},        // no closing tag: the end of the text
    {"<b>no end", "b", 0x2000, 0, 3, 9 * 256},
    {"<div><div>x</div></div>", "div", 0, 0, 5, 17},
    {"<div><div>x</div></div>", "div", 0x0400, 0, 5, 23},
    {"<div><div/>x</div></div>", "div", 0x0400, 0, 5, 18},
    {"<div>x</div></div>", "div", 0x0500, 12, 18, 18},
    {"x</div></div>", "div", 0x0D00, 1, 7, 7},
    {"<p>", "b", 0, -1, 3, 0},
    {"<b", "b", 0, -1, 2, 0},
    {std::string("<i>\0<b>", 7), "b", 0x0200, -1, 3, 0},
    {std::string("<i>\0<b>", 7), "b", 0, 4, 7, 7},
    {"<b>", "", 0, -1, 0, 0},
};

TEST(TagFind, Cases) {
  for (const FindCase& c : kFindCases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " / " + c.name + " flags " +
                 std::to_string(c.flags));
    const int n = static_cast<int>(c.text.size());
    ExactText<char> t(c.text, false);
    int tagEnd = -1, contentEnd = 0;
    EXPECT_EQ(TagFindA(t.get(), n, c.name, &tagEnd, &contentEnd, c.flags), c.result);
    EXPECT_EQ(tagEnd, c.tagEnd);
    EXPECT_EQ(contentEnd, c.contentEnd);
    // Without out parameters the same tag is found.
    EXPECT_EQ(TagFindA(t.get(), n, c.name, nullptr, nullptr, c.flags), c.result);
    const auto wide = TextAs<WCHAR>(c.text);
    const auto name = TextAs<WCHAR>(c.name);
    ExactText<WCHAR> w(wide, false);
    contentEnd = 0;
    EXPECT_EQ(TagFindW(w.get(), n, name.c_str(), &tagEnd, &contentEnd, c.flags), c.result);
    EXPECT_EQ(tagEnd, c.tagEnd);
    EXPECT_EQ(contentEnd, c.contentEnd);
  }
  // The tag's '>' is sought only for the out parameters: an unclosed quote hides it.
  int tagEnd = 0;
  EXPECT_EQ(TagFindA("<b x=\">", 7, "b", &tagEnd, nullptr, 0), -1);
  EXPECT_EQ(tagEnd, 7);
  EXPECT_EQ(TagFindA("<b x=\">", 7, "b", nullptr, nullptr, 0), 0);
  EXPECT_EQ(TagFindW(u"<b\u4E00><b>", 7, u"b", nullptr, nullptr, 0), 4);
}

}  // namespace
