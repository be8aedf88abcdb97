// The line scanning helpers on their edge cases: comment classes, code bounds around markers,
// columns and tab expansion, operators, variable references and bracket matching.
#include <string>

#include "engine_fixture.h"

namespace {

using Scanners = EngineTest;

TEST_F(Scanners, ClassifyCommentText) {
  const struct {
    std::string text;
    int expected;
  } cases[] = {
      {"int x;", 0},
      {"/* a", 2},                       // shorter than six characters
      {"/*" + std::string(78, '*'), 4},  // a full line of stars
      {"/*" + std::string(77, '*'), 3},
      {"//----" + std::string(20, '-'), 3},  // a box line
      {"//--- x", 2},
      {"/*   " + std::string(30, ' '), 2},  // a blank sixth character is never a box
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyCommentText(c.text.c_str()), c.expected) << c.text;
}

TEST_F(Scanners, ClassifyCommentLine) {
  const std::string box = Marker(SIGIL_LINE_COMMENT, "//" + std::string(50, '='));
  const std::string dashes = Marker(SIGIL_LINE_COMMENT, std::string(39, '-'));
  const std::string plain =
      Marker(SIGIL_BLOCK_COMMENT, "/* a plain comment that is long enough to count */");
  EXPECT_EQ(ClassifyCommentLine(("\t" + box).c_str(), 4), 3);
  EXPECT_EQ(ClassifyCommentLine(("\t" + box + " x").c_str(), 4), 0);  // code behind the marker
  EXPECT_EQ(ClassifyCommentLine(("\t\t" + box).c_str(), 1), 1);       // indented too deep
  EXPECT_EQ(ClassifyCommentLine(dashes.c_str(), 4), 2);               // 39 characters
  EXPECT_EQ(ClassifyCommentLine(plain.c_str(), 4), 2);
  EXPECT_EQ(ClassifyCommentLine("@00001@", 4), 0);  // a literal is no comment
  EXPECT_EQ(ClassifyCommentLine("$99999$", 4), 0);  // no such item: plain text
}

TEST_F(Scanners, CommentBoundsAroundCode) {
  const std::string line = Marker(SIGIL_LINE_COMMENT, "// tail");
  const std::string block = Marker(SIGIL_BLOCK_COMMENT, "/* one */");
  const std::string first = Marker(SIGIL_COMMENT_FIRST, "/* open");
  const struct {
    std::string tail;
    int expected;
  } follow[] = {
      {"", 1},    {"  \r\n", 1}, {" " + block + " " + line, 1}, {block + first, 2},
      {" x;", 0}, {" abc", 0},  // fewer than seven characters left
  };
  for (const auto& c : follow)
    EXPECT_EQ(OnlyCommentsFollow(c.tail.data(), static_cast<int>(c.tail.size())), c.expected)
        << c.tail;

  const std::string code = "\t" + block + " x = 1; " + block + " " + line + " \r\n";
  EXPECT_EQ(CodeEndBeforeComments(code.data(), static_cast<int>(code.size())), 15);
  EXPECT_EQ(CodeStartAfterComments(code.data(), static_cast<int>(code.size())), 9);
  const std::string only = " " + block + " ";
  EXPECT_EQ(CodeStartAfterComments(only.data(), static_cast<int>(only.size())), 9);
  EXPECT_EQ(CodeEndBeforeComments(only.data(), static_cast<int>(only.size())), 0);
  EXPECT_EQ(CodeEndBeforeComments("a $0001$", 8), 8);  // four digits: no marker
}

TEST_F(Scanners, ColumnsAndTabExpansion) {
  const std::string tabbed = Marker(SIGIL_BLOCK_COMMENT, "/*\t*/");
  EXPECT_EQ(PlainColumn("\tab\tc", 5, 4), 9);
  EXPECT_EQ(PlainColumn(tabbed.data(), 7, 4), 7);  // a marker counts as seven characters
  EXPECT_EQ(PlainColumn("\t\t", 2, 0), 2);         // a width of 0 cannot divide
  // The same protected text is measured from the column of its marker.
  EXPECT_EQ(VisualColumn(tabbed.data(), 7, 4, 0), 6);
  EXPECT_EQ(VisualColumn(("\t" + tabbed).data(), 8, 4, 0), 10);
  EXPECT_EQ(VisualColumn("@0000", 5, 4, 0), 5);  // a cut marker is plain text

  char buffer[64] = "a\tb\tc";
  int to = 3;
  EXPECT_EQ(ExpandTabsInRange(buffer, 0, &to, 5, sizeof(buffer)), 7);
  EXPECT_STREQ(buffer, "a   b\tc");
  EXPECT_EQ(to, 5);
  char small[8] = "\t\t";
  int end = 2;
  EXPECT_EQ(ExpandTabsInRange(small, 0, &end, 2, sizeof(small)), -1);  // would not fit
  EXPECT_STREQ(small, "\t\t");
  EXPECT_EQ(end, 2);
}

TEST_F(Scanners, Operators) {
  const struct {
    const char* text;
    int expected;
  } assign[] = {{"= x", 1},   {"== x", 1}, {"+= 1", 2}, {"|=", 2}, {"!= x", 0},
                {"<<= 2", 3}, {">>=", 3},  {"<= 1", 0}, {"x", 0},  {"", 0}};
  for (const auto& c : assign) EXPECT_EQ(AssignOperatorLength(c.text), c.expected) << c.text;
  EXPECT_EQ(CountCharBefore("a,b,c", 3, ','), 1);
  EXPECT_EQ(CountCharBefore("a,b,c", 5, ','), 2);
}

// The counts read the chars in blocks: every length up to a few blocks, each char at every
// place, and a text long enough to count more than a block lane holds, against a plain count.
TEST_F(Scanners, CountCharsBefore) {
  const auto plain = [](const std::string& s, int n, char c) {
    int count = 0;
    for (int k = 0; k < n; ++k) count += s[static_cast<size_t>(k)] == c;
    return count;
  };
  const auto check = [&](const std::string& s, int n) {
    int a = -1, b = -1;
    CountCharsBefore(s.data(), n, '(', ')', &a, &b);
    EXPECT_EQ(a, plain(s, n, '(')) << n << " " << s;
    EXPECT_EQ(b, plain(s, n, ')')) << n << " " << s;
    EXPECT_EQ(CountCharBefore(s.data(), n, ')'), plain(s, n, ')')) << n << " " << s;
  };
  for (int length = 0; length <= 50; ++length) {
    const std::string filler(static_cast<size_t>(length), 'x');
    check(filler, length);
    for (int at = 0; at < length; ++at) {
      std::string s = filler;
      s[static_cast<size_t>(at)] = '(';
      s[static_cast<size_t>(length - 1 - at)] = ')';
      check(s, length);
      check(s, at);  // a count that stops in front of the chars behind
    }
  }
  std::string parens;
  for (int k = 0; k < 5000; ++k) parens += k % 3 == 0 ? "((" : ")";
  for (const int n : {4080, 4081, 4095, 4096, 4097, 7000, static_cast<int>(parens.size())})
    check(parens, n);
  const std::string highs(40, '\xFF');
  int a = -1, b = -1;
  CountCharsBefore(highs.data(), 40, '\xFF', '\0', &a, &b);
  EXPECT_EQ(a, 40);
  EXPECT_EQ(b, 0);
}

TEST_F(Scanners, ScanVariableReference) {
  const struct {
    std::string text;
    int inside;
    int expected;
  } cases[] = {
      {"p->m.n[i + 1] = 0;", 0, 14},  // the blank before '=' is taken
      {"**ab = 0;", 0, 5},
      {"x == y", 0, 2},
      {"= 1", 0, 0},
      {"a::b = 1", 0, 5},
      {"a[i] b", 0, 5},  // behind ']' only '.', "->" or '[' continue
      {"a[i] [j]", 0, 8},
      {"i + 1]", 1, 5},
      {"a[i", 0, 0},  // the ']' would lie beyond the text
      {"a" + std::string(200, '[') + "i" + std::string(200, ']'), 0,
       1},  // too deep: ends at the '['
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScanVariableReference(c.text.data(), static_cast<int>(c.text.size()), c.inside),
              c.expected)
        << c.text;
}

TEST_F(Scanners, FindMatchingParen) {
  const std::string comment = Marker(SIGIL_LINE_COMMENT, "// c");
  AddLine("f(a,");                       // 0
  AddLine("  b) " + comment);            // 1
  AddLine("\n", LINE_EMPTY);             // 2
  AddLine("  x;");                       // 3
  AddLine("g(a,");                       // 4
  AddLine("#define X\n", LINE_PREPORZ);  // 5
  AddLine("  b);");                      // 6
  AddLine("h(a; b) y");                  // 7
  int pos = -1;
  EXPECT_EQ(FindMatchingParen(LineList.TextAt(0), 1, 0, &pos, 2), 1);
  EXPECT_EQ(pos, 4);  // just behind the ')'
  EXPECT_EQ(FindMatchingParen(LineList.TextAt(0), 1, 0, &pos, 0), 2);
  EXPECT_EQ(pos, 0);  // the LF of the empty line is the first other character
  EXPECT_EQ(FindMatchingParen(LineList.TextAt(0), 1, 0, &pos, 4), -1);  // stay in the line
  EXPECT_EQ(FindMatchingParen(LineList.TextAt(4), 1, 4, &pos, 0), -1);  // a directive between
  EXPECT_EQ(FindMatchingParen(LineList.TextAt(7), 1, 7, &pos, 0), -1);  // ';' ends the search
  EXPECT_EQ(FindMatchingParen(LineList.TextAt(7), 1, 7, &pos, 1), 7);
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(FindMatchingParen(LineList.TextAt(7), 0, 7, &pos, 0), -1);  // not at a '('
}

// The sigil search reads its range many chars at a time: each sigil is found at every place of
// ranges around those steps, upper-half chars that are no sigil and the chars outside the range
// passed over.
TEST_F(Scanners, FindSigilAtEveryPlace) {
  const char sigils[] = {SIGIL_LITERAL,       SIGIL_LINE_COMMENT,   SIGIL_BLOCK_COMMENT,
                         SIGIL_COMMENT_FIRST, SIGIL_COMMENT_MIDDLE, SIGIL_COMMENT_LAST};
  for (const char filler : {'x', '\xE4'}) {
    for (int from = 0; from < 3; ++from) {
      for (int end = from; end <= from + 40; ++end) {
        // A sigil on each side of the range, none in it.
        std::string text = std::string(1, SIGIL_LITERAL) + std::string(44, filler);
        text[static_cast<size_t>(end) + 1] = SIGIL_BLOCK_COMMENT;
        const char* t = text.data() + 1;
        ASSERT_EQ(FindSigil(t, from, end), end) << from << " " << end;
        for (int at = from; at < end; ++at)
          for (const char sigil : sigils) {
            std::string marked = text;
            marked[static_cast<size_t>(at) + 1] = sigil;
            ASSERT_EQ(FindSigil(marked.data() + 1, from, end), at) << from << " " << end;
            // Only the first of two counts.
            if (at + 1 < end) {
              marked[static_cast<size_t>(at) + 2] = SIGIL_LITERAL;
              ASSERT_EQ(FindSigil(marked.data() + 1, from, end), at) << from << " " << end;
            }
          }
      }
    }
  }
}

TEST_F(Scanners, FindOpenParenBack) {
  const std::string call = "x = f(a, b + c";
  const int end = static_cast<int>(call.size());
  EXPECT_EQ(FindOpenParenBack(call.c_str(), end, 1), 6);
  EXPECT_EQ(FindOpenParenBack(call.c_str(), end, 2), 8);
  EXPECT_EQ(FindOpenParenBack("y; a + b", 8, 1), -1);
  EXPECT_EQ(FindOpenParenBack("a + b", 5, 1), 0);
  EXPECT_EQ(FindOpenParenBack("a + b", 5, 0), -1);
  EXPECT_EQ(FindOpenParenBack("f(g(a), b[i]", 12, 1), 2);
  EXPECT_EQ(FindOpenParenBack("f(a]", 4, 1), 0);  // a ']' without its '[' ends the walk
}

}  // namespace
