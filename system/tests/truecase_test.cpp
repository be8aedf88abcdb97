// Tests of the on-disk spelling of paths in a temporary tree: stored case, wildcard and missing
// levels, separators, sizes and the CString and wide forms.
#include "system/truecase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/mfc/cstring.h"
#include "temp_tree.h"

namespace {

class TrueCase : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("Program Files/My Dir");
    Write("Program Files/My Dir/ReadMe.TXT");
  }
  // The tree's own folder as typed in upper case (its levels exist in lower case).
  std::string Typed(const std::string& rest) const {
    std::string out = "c:" + dir_;
    for (char& c : out) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    out[0] = 'c';
    return out + "\\" + rest;
  }
  std::string Stored(const std::string& rest) const { return "c:" + Win(rest).substr(2); }
};

TEST_F(TrueCase, SpellsEveryFoundLevelAsStored) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {Typed("PROGRAM FILES\\my dir\\readme.txt"), Stored("Program Files\\My Dir\\ReadMe.TXT")},
      {Typed("program files\\MY DIR\\"), Stored("Program Files\\My Dir\\")},
      {Typed("program files\\x*.txt"), Stored("Program Files\\x*.txt")},
      {Typed("program files\\my*\\README.TXT"), Stored("Program Files\\my*\\README.TXT")},
      {Typed("NOPE\\my dir\\readme.txt"), Stored("NOPE\\my dir\\readme.txt")},
      {Typed("program files//my dir"), Stored("Program Files\\My Dir")},  // full path folds "//"
      {"\\\\Server\\Share\\x.txt", "\\\\Server\\Share\\x.txt"},
  };
  char out[520];
  for (const Case& c : cases) {
    EXPECT_EQ(PathTrueCase(out, c.path.c_str(), sizeof out),
              static_cast<int32_t>(c.expected.size()))
        << c.path;
    EXPECT_EQ(std::string(out), c.expected) << c.path;
    EXPECT_EQ(PathShortForm(out, c.path.c_str(), sizeof out),
              static_cast<int32_t>(c.expected.size()));
  }
  // Relative paths are expanded first.
  EXPECT_GT(PathTrueCase(out, "program files\\my dir", sizeof out), 0);
  EXPECT_EQ(std::string(out), Win("Program Files\\My Dir"));
}

TEST_F(TrueCase, SizesAndForms) {
  const std::string path = Typed("program files\\my dir\\readme.txt");
  const std::string expected = Stored("Program Files\\My Dir\\ReadMe.TXT");
  const int32_t n = static_cast<int32_t>(expected.size());
  char out[520] = "untouched";
  EXPECT_EQ(PathTrueCase(out, path.c_str(), 0), 0);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(PathTrueCase(out, path.c_str(), n), 0);  // no room for the terminator
  EXPECT_STREQ(out, "");
  EXPECT_EQ(PathTrueCase(out, path.c_str(), n + 1), n);
  const std::string tooLong = Typed(std::string(400, 'a'));
  EXPECT_EQ(PathTrueCase(out, tooLong.c_str(), sizeof out), 0);

  CString s(path.c_str());
  EXPECT_EQ(PathTrueCaseStr(s, s), n);  // the source is the string's own text
  EXPECT_EQ(std::string(static_cast<const char*>(s)), expected);
  EXPECT_EQ(PathShortFormStr(s, path.c_str()), n);

  std::u16string wide(path.begin(), path.end());
  WCHAR wout[520];
  EXPECT_EQ(PathTrueCase(wout, wide.c_str(), 520), n);
  EXPECT_EQ(std::u16string(wout), std::u16string(expected.begin(), expected.end()));
}

}  // namespace
