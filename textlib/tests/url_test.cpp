// Tests of URL and UNC path splitting: every part of the documented shapes, missing buffers,
// cut parts and the 16-bit form.
#include "textlib/url.h"

#include <gtest/gtest.h>

#include <string>

#include "text_buffers.h"

using textlib_test::ExactText;
using textlib_test::Widen;

namespace {

struct UrlCase {
  const char* url;
  int bits;
  const char* scheme;
  const char* user;
  const char* password;
  const char* host;
  int port;
  const char* path;
  const char* rest;
};

const UrlCase kUrlCases[] = {
    {"web://ann:s%3Acret@srv:8080/dir/a%20b?x=1", 0x7F, "web", "ann", "s:cret", "srv", 8080,
     "/dir/a b", "?x=1"},
    {"ftp://[::1]:21/", 0x39, "ftp", "", "", "[::1]", 21, "/", ""},
    {"\\\\server\\share\\file.txt", 0x21, "", "", "", "server", 0, "/share\\file.txt", ""},
    {"C:\\temp", 0x20, "", "", "", "", 0, "/C:\\temp", ""},
    {"file://C:/x", 0x30, "file", "", "", "", 0, "/C:/x", ""},
    {"a@b@srv", 0x03, "", "a@b", "", "srv", 0, "", ""},
    {"host", 0x01, "", "", "", "host", 0, "", ""},
    {"web://srv", 0x11, "web", "", "", "srv", 0, "", ""},
    {"srv:0x10/p", 0x29, "", "", "", "srv", 16, "/p", ""},
    {"/a/b#frag", 0x60, "", "", "", "", 0, "/a/b", "#frag"},
    {"//srv/a+b\xC3\xA9?q=%41", 0x61, "", "", "", "srv", 0, "/a+b\xE9", "?q=A"},
    {"//srv/%C3%A9", 0x21, "", "", "", "srv", 0, "/\xC3\xA9", ""},  // escapes give bytes
    {"srv/../up", 0x21, "", "", "", "srv", 0, "../up", ""},
    {"srv/.\\x", 0x21, "", "", "", "srv", 0, "/.\\x", ""},
    {"us:@h:x/", 0x27, "", "us", "", "h", 0, "/", ""},
    {"x:80/p", 0x20, "", "", "", "", 0, "/x:80/p", ""},  // a letter and ':' is a drive
    {"", 0, "", "", "", "", 0, "", ""},
};

TEST(UrlSplit, Parts) {
  for (const UrlCase& c : kUrlCases) {
    SCOPED_TRACE(c.url);
    char host[32] = "", user[URL_USER_SIZE] = "", password[URL_PASSWORD_SIZE] = "";
    char scheme[URL_SCHEME_SIZE] = "", path[32] = "", rest[32] = "";
    int port = 0;
    ExactText<char> url(std::string(c.url), true);
    EXPECT_EQ(UrlSplitA(url.get(), host, sizeof host, user, password, &port, scheme, path,
                        sizeof path, rest, sizeof rest),
              c.bits);
    EXPECT_STREQ(scheme, c.scheme);
    EXPECT_STREQ(user, c.user);
    EXPECT_STREQ(password, c.password);
    EXPECT_STREQ(host, c.host);
    EXPECT_EQ(port, c.port);
    EXPECT_STREQ(path, c.path);
    EXPECT_STREQ(rest, c.rest);

    WCHAR whost[32] = {}, wuser[URL_USER_SIZE] = {}, wpassword[URL_PASSWORD_SIZE] = {};
    WCHAR wscheme[URL_SCHEME_SIZE] = {}, wpath[32] = {}, wrest[32] = {};
    const std::u16string wide = Widen(c.url);
    EXPECT_EQ(UrlSplitW(wide.c_str(), whost, 32, wuser, wpassword, &port, wscheme, wpath, 32,
                        wrest, 32),
              c.bits);
    EXPECT_EQ(std::u16string(wpath), Widen(c.path));
    EXPECT_EQ(std::u16string(whost), Widen(c.host));
  }
}

TEST(UrlSplit, MissingBuffersAndCutParts) {
  // Bits report what is there, whether or not it is written.
  EXPECT_EQ(UrlSplitA("web://us:p@h:1/x?y", nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                      nullptr, 0, nullptr, 0),
            0x3F);
  // Without a rest buffer the path takes the query too.
  char path[16];
  EXPECT_EQ(UrlSplitA("srv/a?b", nullptr, 0, nullptr, nullptr, nullptr, nullptr, path,
                      sizeof path, nullptr, 0),
            0x21);
  EXPECT_STREQ(path, "/a?b");
  char host[3];
  char scheme[URL_SCHEME_SIZE];
  EXPECT_EQ(UrlSplitA("averyveryverylongscheme://server", host, sizeof host, nullptr, nullptr,
                      nullptr, scheme, nullptr, 0, nullptr, 0),
            0x11);
  EXPECT_STREQ(host, "se");
  EXPECT_STREQ(scheme, "averyveryverylo");
  char tiny[1] = {'#'};
  UrlSplitA("h/abc", nullptr, 0, nullptr, nullptr, nullptr, nullptr, tiny, 1, nullptr, 0);
  EXPECT_EQ(tiny[0], 0);
  char two[2];
  UrlSplitA("h/abc", nullptr, 0, nullptr, nullptr, nullptr, nullptr, two, 2, nullptr, 0);
  EXPECT_STREQ(two, "/");
}

TEST(UrlSplit, WideUnitsPassThrough) {
  WCHAR host[16], path[16];
  EXPECT_EQ(UrlSplitW(u"\u4E00h/p%41\u4E01", host, 16, nullptr, nullptr, nullptr, nullptr, path,
                      16, nullptr, 0),
            0x21);
  EXPECT_EQ(std::u16string(host), u"\u4E00h");
  EXPECT_EQ(std::u16string(path), u"/pA\u4E01");
}

}  // namespace
