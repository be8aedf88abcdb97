// The declaration and function-head recognisers on the shapes they accept and refuse, and the
// names ParseFunctionHead takes from heads written over several lines.
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using Declarations = EngineTest;

// The recogniser has only the text to go by, so "a * b;", which could also be a product, counts as
// a declaration of a pointer b, while the second star in "int * a * b;" gets it refused. Keywords
// must match as whole words: "return x;" is refused, "returned x;" is read as type and name.
TEST_F(Declarations, IsDeclaration) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"int x;", 1},       {"int *p = 0;", 1},    {"char a[10];", 1}, {"a * b;", 1},
      {"int a, b;", 1},    {"std::string s;", 1}, {"::size_t n;", 1}, {"x = 5;", 0},
      {"return x;", 0},    {"goto end;", 0},      {"foo;", 0},        {"int **p = 0;", 1},
      {"int * a * b;", 0}, {"f(x);", 0},          {"returned x;", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDeclaration(c.text), c.expected) << c.text;
}

// A hit is the index of the '(' that opens the parameter list, so 0 can mean refusal. In "static
// int  Run (int a)" both blanks and the one before the '(' count, giving 16; in the __declspec
// case the '(' at 10 is passed over for the one at 27.
TEST_F(Declarations, IsFunctionHead) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"int main(void)", 8},
      {"foo(x)", 3},
      {"static int  Run (int a)", 16},
      {"char *A::Name()", 13},
      {"__declspec(dllexport) int F(int)", 27},
      {"int *(", 0},
      {"~Foo()", 0},
      {"Foo::~Foo()", 0},
      {"return f(x);", 0},
      {"int x;", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFunctionHead(c.text), c.expected) << c.text;
}

class ParseHead : public EngineTest {
 protected:
  std::vector<std::string> Parse(const std::vector<std::string>& lines, int* width, int* returns) {
    // Parse runs several times within one test, and the head is always read from item 0, so the
    // lines of the call before must go first.
    LineList.RemoveAll();
    for (const std::string& line : lines) AddLine(line, LINE_NORMAL, BLOCK_FUNCDEF);
    AddLine("{", LINE_NORMAL, BLOCK_FUNC);
    CTextList names(0);
    const int count = ParseFunctionHead(0, names, width, returns);
    std::vector<std::string> out;
    for (int i = 0; i < names.GetCount(); ++i) out.push_back(names.TextAt(i));
    // The returned count must agree with the list that was filled. EXPECT is used because a fatal
    // ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(count, static_cast<int>(out.size()));
    return out;
  }
};

TEST_F(ParseHead, NamesFromOneOrSeveralLines) {
  // Starting at -1, a value no check below expects, shows that the call really sets both.
  int width = -1, returns = -1;
  const std::vector<std::string> oneLine =
      Parse({"int Sum(int first, char* second)"}, &width, &returns);
  EXPECT_EQ(oneLine, (std::vector<std::string>{"Sum", "first", "second"}));
  // The longest name decides: "second" has 6 characters, "first" only 5.
  EXPECT_EQ(width, 6);
  EXPECT_EQ(returns, 1);
  // The default value, the comment's marker and the line break must leave the names the same as in
  // the one-line head.
  const std::string comment = Marker(SIGIL_LINE_COMMENT, "// the first");
  EXPECT_EQ(Parse({"int Sum(int first = 1, " + comment, "\tchar* second)"}, &width, &returns),
            oneLine);
}

TEST_F(ParseHead, Shapes) {
  int width = 0, returns = 0;
  EXPECT_EQ(Parse({"void F(void)"}, &width, &returns), (std::vector<std::string>{"F", "void"}));
  EXPECT_EQ(returns, 0);
  EXPECT_EQ(Parse({"void* F(int a[10])"}, &width, &returns), (std::vector<std::string>{"F", "10"}));
  // The star makes the difference: plain void above gives 0, void* gives 1.
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(Parse({"int F(int (*cb)(int), int b)"}, &width, &returns),
            (std::vector<std::string>{"F", "int"}));
  EXPECT_EQ(Parse({"const T& F(T& value)"}, &width, &returns),
            (std::vector<std::string>{"F", "value"}));
  EXPECT_EQ(Parse({"void (*Handler)(int code)"}, &width, &returns),
            (std::vector<std::string>{"Handler", "code"}));
  EXPECT_EQ(returns, 1);
  // The attribute's parentheses come first in the line, yet the name must be taken from in front
  // of the later pair.
  EXPECT_EQ(Parse({"void __attribute__((unused)) Quiet(int x)"}, &width, &returns),
            (std::vector<std::string>{"Quiet", "x"}));
  EXPECT_EQ(Parse({"no parenthesis here"}, &width, &returns), (std::vector<std::string>{}));
  EXPECT_EQ(returns, 0);
}

// A constructor's initializer list is not a parenthesised declarator: the head keeps the
// constructor's name and parameters, over one line or two.
TEST_F(ParseHead, ConstructorsWithInitializerLists) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> names;
  };
  // The last row is the counterpart: its parenthesis with "X::*" really is a declarator, so member
  // must still be found. In the row before it, b and c are initializers and must not show up as
  // names.
  const Case cases[] = {
      {{"CMyDlg::CMyDlg(CWnd* pParent) : CDialog(CMyDlg::IDD, pParent)"}, {"CMyDlg", "pParent"}},
      {{"CMyDlg::CMyDlg(CWnd* pParent)", "\t: CDialog(CMyDlg::IDD, pParent)"}, {"CMyDlg", "pParent"}},
      {{"A::A() : b(1), c(2)"}, {"A"}},
      {{"void (X::*member)(int a)"}, {"member", "a"}},
  };
  for (const Case& c : cases) {
    int width = 0, returns = 0;
    EXPECT_EQ(Parse(c.lines, &width, &returns), c.names) << c.lines[0];
  }
}

}  // namespace
